/*
 * Defines the special editors' documents other than the intro's, each by two functions handed to
 * the base class. The first reads the data chosen in the values and measures the places a save may
 * write; the second turns the values into bytes keyed by PC address. Both have to work out the
 * same addresses, because planned bytes are matched to a field by its start. The choice lies in
 * the values themselves, so it must be set before a read. A load that fails either fails the read
 * with an error or, for Mode 7 and the credits, stays in the data and makes the planner plan
 * nothing.
 */
#include "special/special_documents.h"

#include "core/byte_order.h"
#include "core/compression.h"

namespace {

using PlannedPlaces = std::map<int64_t, std::vector<uint8_t>>;

std::vector<uint8_t> Word(uint16_t value) {
    std::vector<uint8_t> bytes;
    AppendWord(bytes, value);
    return bytes;
}

// Measures `count` words from `pc` on, a place each.
void MeasureWords(SpaceGuard& guard, const std::string& name, int64_t pc, size_t count) {
    // Three words from $1000 become places at $1000, $1002 and $1004, so a change to one word is
    // an edit of two bytes and leaves its neighbours alone.
    for (size_t i = 0; i < count; ++i)
        guard.MeasurePlace(name + " word " + std::to_string(i), pc + 2 * static_cast<int64_t>(i), 2);
}

// Steps by two bytes just as MeasureWords does, so that each key falls on a measured place.
template <typename Words> void PlanWords(PlannedPlaces& bytes, int64_t pc, const Words& words) {
    for (size_t i = 0; i < words.size(); ++i)
        bytes[pc + 2 * static_cast<int64_t>(i)] = Word(words[i]);
}

} // namespace

Mode7Document::Mode7Document()
    : SpecialValuesDocument(
          "Mode 7 Scene Editor",
          [](const RomReader& rom, Mode7Values& values, SpaceGuard& guard, std::string&) {
              // The scene number is taken from the data that the loaded scene then replaces.
              values.Data = LoadMode7Scene(rom, values.Data.Scene);
              // Replaces the guard as a whole with the places the load measured.
              guard = values.Data.Guard;
              return true;
          },
          [](const Mode7Values& values, std::string& refusal) {
              PlannedPlaces bytes;
              // The scene number must be a valid index even after a failed load, as the table is
              // read before the failure is checked.
              const Mode7Scene& scene = Mode7Scenes()[static_cast<size_t>(values.Data.Scene)];
              // An empty plan without a refusal leaves each field at the bytes read, so a scene
              // that failed to load shows no edits.
              if (!values.Data.Failure.empty()) return bytes;
              for (const auto& [pc, data, what] :
                   {std::tuple{scene.TilemapPc, &values.Data.Tilemap, "tilemap"},
                    std::tuple{scene.GraphicsPc, &values.Data.Graphics, "graphics"}}) {
                  std::vector<uint8_t> packed = CompressMode7Block(*data);
                  // One block that cannot be packed refuses both: the map returned is a new, empty
                  // one, so a tilemap already packed is dropped with it.
                  if (packed.empty()) {
                      refusal = std::string("the ") + what + " could not be compressed";
                      return PlannedPlaces{};
                  }
                  bytes[pc] = std::move(packed);
              }
              return bytes;
          }) {}

MessageDocument::MessageDocument()
    : SpecialValuesDocument(
          "Message Box Editor",
          [](const RomReader& rom, MessageValues& values, SpaceGuard& guard, std::string& error) {
              // Read into a local first, so that a failed read leaves the message held in the
              // values as it was.
              MessageBox box = ReadMessage(rom, values.Index, values.Previous ? &*values.Previous : nullptr);
              if (!box.Failure.empty()) {
                  error = box.Failure;
                  return false;
              }
              values.Box = std::move(box);
              // A negative address stands for a message without a border place of its own. The
              // planner makes the same test, so such a border is neither measured nor written.
              if (values.Box.BorderPc >= 0)
                  MeasureWords(guard, "border row", values.Box.BorderPc, kMessageRowCells);
              // The tilemap's own length sets the number of places, so edits have to keep that
              // length for the plan to match.
              MeasureWords(guard, "message tilemap", values.Box.MessagePc, values.Box.Tilemap.size());
              return true;
          },
          [](const MessageValues& values, std::string&) {
              PlannedPlaces bytes;
              if (values.Box.BorderPc >= 0) PlanWords(bytes, values.Box.BorderPc, values.Box.Border);
              PlanWords(bytes, values.Box.MessagePc, values.Box.Tilemap);
              return bytes;
          }) {}

StationDocument::StationDocument()
    : SpecialValuesDocument(
          "Save Station Editor",
          [](const RomReader& rom, StationValues& values, SpaceGuard& guard, std::string& error) {
              // Cleared at each read, even one that fails, so that a raise asked for one station
              // does not carry over to the next.
              values.RaiseLimit = false;
              const StationRead read = ReadStation(rom, values.Area, values.Index);
              if (!read.Failure.empty()) {
                  error = read.Failure;
                  return false;
              }
              values.ListPc = read.ListPc;
              values.Words = read.Words;
              // Entries lie one after another, two bytes a word: at seven words, station 3 starts
              // 42 bytes past ListPc.
              MeasureWords(guard, "station entry", values.ListPc + 2 * kStationWords * values.Index,
                           kStationWords);
              // Measured at each successful read although it is seldom planned; otherwise a raised
              // limit would have no field to land in.
              guard.MeasurePlace("station limit", kStationLimitPc, 2);
              return true;
          },
          [](const StationValues& values, std::string&) {
              PlannedPlaces bytes;
              // ListPc and Index must belong to the same read. With Index changed and nothing read
              // since, the keys would miss the measured places.
              PlanWords(bytes, values.ListPc + 2 * kStationWords * values.Index, values.Words);
              if (values.RaiseLimit) bytes[kStationLimitPc] = Word(kStationLimitRaised);
              return bytes;
          }) {}

DemoDocument::DemoDocument()
    : SpecialValuesDocument(
          "Demo Scene Editor",
          [](const RomReader& rom, DemoValues& values, SpaceGuard& guard, std::string& error) {
              const DemoRead read = ReadDemo(rom, values.Set, values.Demo);
              if (!read.Failure.empty()) {
                  error = read.Failure;
                  return false;
              }
              // Both are replaced only after the failure check, so addresses and entries always
              // come from the same demo.
              values.Places = read.Places;
              values.Entries = read.Entries;
              // The measured counts are constants while the planner goes by the length of the
              // entries, so the two have to agree.
              MeasureWords(guard, "room entry", values.Places.RoomEntryPc, kDemoRoomWords);
              MeasureWords(guard, "equipment entry", values.Places.EquipEntryPc, kDemoEquipWords);
              return true;
          },
          [](const DemoValues& values, std::string&) {
              PlannedPlaces bytes;
              PlanWords(bytes, values.Places.RoomEntryPc, values.Entries.Room);
              PlanWords(bytes, values.Places.EquipEntryPc, values.Entries.Equip);
              return bytes;
          }) {}

CreditsDocument::CreditsDocument()
    : SpecialValuesDocument(
          "Credits Editor",
          [](const RomReader& rom, CreditsValues& values, SpaceGuard& guard, std::string&) {
              // Kept in the values because the planner is given no reader to ask.
              values.ExLoRom = rom.IsExLoRom();
              LoadCreditsTilemapAndScript(rom, values.Data);
              guard = values.Data.Guard;
              return true;
          },
          [](const CreditsValues& values, std::string& refusal) {
              PlannedPlaces bytes;
              // As with Mode 7, a failed load plans nothing and refuses nothing.
              if (!values.Data.Failure.empty()) return bytes;
              CreditsSavePlan plan = PlanCreditsSave(values.Data, values.ExLoRom);
              if (!plan.Refusal.empty()) {
                  refusal = plan.Refusal;
                  return bytes;
              }
              // The plan is local, so its bytes are moved out; of two writes at one address the
              // later would win.
              for (PlannedWrite& write : plan.Writes)
                  bytes[write.Pc] = std::move(write.Bytes);
              return bytes;
          }) {}

BackgroundDocument::BackgroundDocument()
    : SpecialValuesDocument(
          "Background / Tilemap Editor",
          [](const RomReader& rom, BackgroundValues& values, SpaceGuard& guard, std::string& error) {
              BGLoad load = ReadBackground(rom, values.Pc, values.Compressed, values.SceneOffset);
              if (load.Failed) {
                  error = load.Problem;
                  return false;
              }
              values.Load = std::move(load);
              // Tests what was loaded, not the choice beside it, so reader and planner agree even
              // if the choice changes before the next read. A compressed block is one place, since
              // changing any of it packs the whole anew; a raw tilemap is a place a word.
              if (values.Load.Compressed)
                  guard.MeasurePlace("Background tilemap", values.Load.SourcePc, values.Load.OldBlockSize,
                                     true);
              else
                  MeasureWords(guard, "Background tilemap", values.Load.SourcePc, kBGShownWords);
              return true;
          },
          [](const BackgroundValues& values, std::string& refusal) {
              PlannedPlaces bytes;
              BGSavePlan plan = PlanBackgroundSave(values.Load);
              if (!plan.Ok) {
                  refusal = plan.Problem;
                  return bytes;
              }
              if (values.Load.Compressed) {
                  bytes[plan.Pc] = std::move(plan.Bytes);
                  return bytes;
              }
              // For a raw tilemap the plan supplies only the address; the bytes come from the
              // words, one map entry each to match the places measured.
              PlanWords(bytes, plan.Pc, values.Load.Words);
              return bytes;
          }) {}
