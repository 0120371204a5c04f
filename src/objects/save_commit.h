#pragma once
#include <cstdint>
#include <functional>
#include <span>

#include "core/rom_access.h"

// How a save's transaction is committed. A window passes its commit over the bytes it read
// (CommitAsRead in widgets/rom_changed_question.h, which asks where the file changed since) and
// keeps the answer; without one the commit is plain.
using SaveCommit = std::function<WriteStatus(RomWriteTransaction&)>;

inline WriteStatus CommitPlainly(RomWriteTransaction& transaction) {
    return transaction.Commit();
}

// `bytes` at pc in one transaction allowing exactly them within their bank, committed by `commit`.
inline WriteStatus CommitWithinBank(const RomProfile& profile, int64_t pc, std::span<const uint8_t> bytes,
                                    const SaveCommit& commit) {
    RomWriteTransaction transaction(profile);
    transaction.AllowWithinBank(pc, pc + static_cast<int64_t>(bytes.size()));
    transaction.Write(pc, bytes);
    return commit(transaction);
}
