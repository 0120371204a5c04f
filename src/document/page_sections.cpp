/*
 * Computes where the sections of each page stand and how high the page and window become.
 * NewPageSections stacks the designs, and later changes adjust Height and the Top of the sections
 * below, then store ColumnHeight in PageHeight. The window height is derived from PageHeight, so
 * the page has to be updated first. A new layout has no window size until SwitchPage is called,
 * and that call also brings the window up to date with changes made while another page was shown.
 */
#include "document/page_sections.h"

namespace {

struct SectionDesign {
    const char* Caption;
    int OpenHeight;
};

const char* const kPageCaptions[kPageCount] = {"Tiles && BTS", "Room MDB", "ROM Stuff"};

// The outer order is the page number and the inner order the toggle place, which also fixes the
// flag number: "PLM Index Tools" is page 2, place 1, flag 21. Inserting or reordering sections
// therefore changes what stored flags refer to. The last entry of page 2 is the one that the hide
// and show functions act on.
const std::vector<SectionDesign> kPageDesigns[kPageCount] = {
    {{"Tiles", 1305}, {"BTS", 2055}, {"Background", 1200}, {"Clipboard", 4890}},
    {{"Room Header", 2295}, {"Room State Pointers", 4815}, {"Enemies / PLMs", 960}, {"Music / SFX", 1065}},
    {{"Data Watcher", 1110},
     {"PLM Index Tools", 1275},
     {"MDB Tools", 1560},
     {"ROM Data", 2160},
     {"Vantorel Tools", 1500},
     {"Debug Stuff", 1680}},
};

bool ValidPage(int page) {
    return page >= 0 && page < kPageCount;
}

// Needs a valid page whose PageHeight is current. With all sections open and no extra height, page
// 0 gives 9630 + 1235 = 10865.
void SetWindowHeight(PageSections& layout, int page) {
    layout.WindowHeight =
        layout.PageHeight[static_cast<size_t>(page)] + layout.OsExtraHeight + kWindowChromeTwips;
}

} // namespace

PageSections NewPageSections(int osExtraHeight) {
    PageSections layout;
    layout.OsExtraHeight = osExtraHeight;
    for (int page = 0; page < kPageCount; ++page) {
        int top = 0;
        for (const SectionDesign& design : kPageDesigns[page]) {
            layout.Pages[static_cast<size_t>(page)].push_back(
                {design.Caption, design.OpenHeight, top, design.OpenHeight});
            // On page 0 the tops come out as 0, 1350, 3450 and 4695.
            top += design.OpenHeight + kPageSectionGapTwips;
        }
        layout.PageHeight[static_cast<size_t>(page)] = ColumnHeight(layout, page);
    }
    return layout;
}

const char* PageCaption(int page) {
    return ValidPage(page) ? kPageCaptions[page] : "";
}

int ColumnHeight(const PageSections& layout, int page) {
    if (!ValidPage(page)) return 0;
    const std::vector<PageSection>& sections = layout.Pages[static_cast<size_t>(page)];
    int s = 0;
    for (const PageSection& section : sections)
        s += section.Height + kPageSectionGapTwips;
    // A hidden section still adds 15 + 45 = 60 in the loop, so taking 60 off makes it count for
    // nothing: page 2 is 9555 with its last section open and 7830 with it hidden.
    if (page == kRomStuffPage && LastSectionHidden(layout)) s -= kHiddenSectionTakesTwips;
    return s;
}

void SwitchPage(PageSections& layout, int page) {
    if (!ValidPage(page)) return;
    layout.ShownPage = page;
    layout.PageHeight[static_cast<size_t>(page)] = ColumnHeight(layout, page);
    SetWindowHeight(layout, page);
    layout.WindowWidth = kMainWindowWidthTwips;
}

SectionToggleResult ChangeSectionToggle(PageSections& layout, int page, int place, int value,
                                        bool isLoading) {
    SectionToggleResult result;
    if (!ValidPage(page) || place < 0 || place >= kPlacesPerPage) return result;
    std::vector<PageSection>& sections = layout.Pages[static_cast<size_t>(page)];
    if (place >= static_cast<int>(sections.size())) return result;
    result.HasSection = true;
    PageSection& section = sections[static_cast<size_t>(place)];
    // Any value other than 1 opens the section. Collapsing "Tiles" moves the rest by 345 - 1305 =
    // -960, so "BTS" goes from 1350 to 390.
    const bool collapse = value == 1;
    const int newHeight = collapse ? kPageSectionBandTwips : section.OpenHeight;
    // The move is the same both ways, so the column stays closed up through every change; a
    // repeated value moves nothing.
    result.Moved = newHeight - section.Height;
    section.Height = newHeight;
    for (size_t below = static_cast<size_t>(place) + 1; below < sections.size(); ++below)
        sections[below].Top += result.Moved;
    // Written even when nothing moved, so a flag that was still empty gets its value on the first
    // call.
    layout.Flags[static_cast<size_t>(SectionFlagNumber(page, place))].assign(1, collapse ? '1' : '0');
    layout.PageHeight[static_cast<size_t>(page)] = ColumnHeight(layout, page);
    if (page == layout.ShownPage && !(isLoading && page != 0)) SetWindowHeight(layout, page);
    return result;
}

void RaiseOpenHeight(PageSections& layout, int page, int index, int twips) {
    if (!ValidPage(page) || index < 0) return;
    std::vector<PageSection>& sections = layout.Pages[static_cast<size_t>(page)];
    if (index >= static_cast<int>(sections.size())) return;
    PageSection& section = sections[static_cast<size_t>(index)];
    if (twips <= section.OpenHeight) return;
    const int grow = twips - section.OpenHeight;
    // Has to be read before OpenHeight changes, since being open means that the two heights are
    // equal. Raising an open "Background" from 1200 to 1500 moves "Clipboard" from 4695 to 4995; a
    // lower value was already turned away above.
    const bool open = section.Height == section.OpenHeight;
    section.OpenHeight = twips;
    if (!open) return; // collapsed or hidden: it opens at the new height later
    section.Height = twips;
    for (size_t below = static_cast<size_t>(index) + 1; below < sections.size(); ++below)
        sections[below].Top += grow;
    layout.PageHeight[static_cast<size_t>(page)] = ColumnHeight(layout, page);
    if (page == layout.ShownPage) SetWindowHeight(layout, page);
}

bool LastSectionHidden(const PageSections& layout) {
    const std::vector<PageSection>& sections = layout.Pages[kRomStuffPage];
    // A collapsed section is 345 high and so does not count as hidden.
    return !sections.empty() && sections.back().Height <= kHiddenSectionTwips;
}

void HideLastSection(PageSections& layout) {
    std::vector<PageSection>& sections = layout.Pages[kRomStuffPage];
    if (sections.empty()) return;
    // The section's Top and flag stay as they are, and WindowHeight keeps its old value until
    // something sets it again, such as SwitchPage.
    sections.back().Height = kHiddenSectionTwips;
    layout.PageHeight[kRomStuffPage] = ColumnHeight(layout, kRomStuffPage);
}

// Adding to the stored heights agrees with ColumnHeight because a hidden section counts for
// nothing there: 7830 + 1680 + 45 = 9555. The early return keeps a second call from adding the
// same amount again.
bool ShowHiddenSection(PageSections& layout) {
    if (!LastSectionHidden(layout)) return false;
    PageSection& last = layout.Pages[kRomStuffPage].back();
    last.Height = last.OpenHeight;
    // The page grows by the section's height and its gap, as the sequence's effect reads.
    layout.PageHeight[kRomStuffPage] += last.OpenHeight + kPageSectionGapTwips;
    if (layout.ShownPage == kRomStuffPage) layout.WindowHeight += last.OpenHeight + kPageSectionGapTwips;
    return true;
}
