#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "special/intro_text.h"
#include "special/intro_tilemap.h"
#include "special/special_document.h"

// What the intro text editor edits: the green text, the white text's tilemap and the start
// options, with what the file held of the list so that a save keeps what the text cannot show.
struct IntroValues {
    std::string Text;              // as shown and typed
    std::string TextRead;          // as the list loaded
    std::string TextFailure;       // the list could not be read
    std::vector<uint8_t> ListRead; // the list's bytes as read
    std::array<uint16_t, kIntroSections> PointersRead{};
    IntroTextState State;
    IntroTilemap Map{};
    std::vector<uint8_t> Block; // the tilemap's whole block; empty when it could not be read
    std::string TilemapFailure;
    IntroOptions Options;
};

// The parts a change names.
enum IntroPart : unsigned { kIntroTilemapPart = 1, kIntroTextPart = 2, kIntroOptionsPart = 4 };

// The intro's document: the text list (one field, it may grow into the space after it), the scene
// pointer and resume words, the tilemap block and the start chain and patches. An unedited text
// writes nothing of the list; an edited one keeps every entry the user did not change as the file
// holds it (PlanIntroTextKeeping).
class IntroTextDocument : public SpecialValuesDocument<IntroValues> {
  public:
    IntroTextDocument();
};
