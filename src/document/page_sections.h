#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The layout of the main window's three pages, in twips: each page is a column of sections
// with a 345-twip header band, each 45 below the one above. A section collapses to its band and
// opens again; the sections below move by the difference and the page and the window take the
// height of the column. The windows place their frames from these numbers.

inline constexpr int kPageCount = 3;
inline constexpr int kPlacesPerPage = 10; // toggle places 0-9 of a page; some hold no section
inline constexpr int kPageSectionLeftTwips = 60;
inline constexpr int kPageSectionWidthTwips = 3600;
inline constexpr int kPageSectionGapTwips = 45;
inline constexpr int kPageSectionBandTwips = 345;
inline constexpr int kWindowChromeTwips = 1235;
inline constexpr int kMainWindowWidthTwips = 3810;
// The last section of "ROM Stuff" is hidden at this height or less, and then the column is
// this much shorter.
inline constexpr int kHiddenSectionTwips = 15;
inline constexpr int kHiddenSectionTakesTwips = 60;
inline constexpr int kPagesTopTwips = 570;
inline constexpr int kRomStuffPage = 2;
// Toggle place k of a page keeps its collapse flag as flag number (page x 10 + k).
inline constexpr int kSectionFlagCount = kPageCount * kPlacesPerPage;

struct PageSection {
    std::string Caption;
    int OpenHeight = 0; // also the text in the section frame's Tag
    int Top = 0;
    int Height = 0;
};

struct PageSections {
    std::array<std::vector<PageSection>, kPageCount> Pages;
    // "1" collapsed, "0" open, as the toggles' frames keep them; empty until first changed.
    std::array<std::string, kSectionFlagCount> Flags;
    std::array<int, kPageCount> PageHeight{};
    int ShownPage = 0;
    int WindowHeight = 0;
    int WindowWidth = 0;
    int OsExtraHeight = 0;
};

// Every section open, stacked from the top in index order.
PageSections NewPageSections(int osExtraHeight = 0);

const char* PageCaption(int page);

// S: the sections' heights each with the gap below, less 60 on "ROM Stuff" while its last
// section is hidden.
int ColumnHeight(const PageSections& layout, int page);

// The page switch: the page's height and the window's height from its column, and the width.
void SwitchPage(PageSections& layout, int page);

// What a toggle change did: nothing (a place without a section), or the section's new height
// and how far the sections below moved (negative: up).
struct SectionToggleResult {
    bool HasSection = false;
    int Moved = 0;
};

// A toggle of `page` at place `place` (0-9) set to `value` (1 collapsed, 0 open). The window's
// height follows only when `page` is the one shown, and on the pages other than the first not
// while `isLoading`.
[[nodiscard]] SectionToggleResult ChangeSectionToggle(PageSections& layout, int page, int place, int value,
                                                      bool isLoading);

// A section whose content needs more than its open height opens `twips` high from now on; while
// it is open, the sections below move down by the difference and the column grows with it.
void RaiseOpenHeight(PageSections& layout, int page, int index, int twips);

// The hidden last section of "ROM Stuff" shown at its open height: false when it was shown
// already. The page grows by its height and the gap, the window too when that page is shown.
bool ShowHiddenSection(PageSections& layout);
// Hides it (height 15) without moving anything, as the settings loader does before the first
// page switch.
void HideLastSection(PageSections& layout);
bool LastSectionHidden(const PageSections& layout);

inline int SectionFlagNumber(int page, int place) {
    return page * kPlacesPerPage + place;
}
