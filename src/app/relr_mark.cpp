// A reference to the version of the C library that reads packed relative relocations (DT_RELR),
// which the C library requires of a program that has them; ld.lld before version 15 packs them
// without adding it. Linked only where the build packs the relocations this way.
__asm__(".symver vorna_dt_relr_mark, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");
extern "C" const char vorna_dt_relr_mark;
extern "C" __attribute__((used)) const void* const vorna_dt_relr_keep = &vorna_dt_relr_mark;
