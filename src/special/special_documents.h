#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "special/background_data.h"
#include "special/credits.h"
#include "special/demo_data.h"
#include "special/intro_document.h"
#include "special/load_stations.h"
#include "special/message_box_data.h"
#include "special/mode7_scenes.h"
#include "special/special_document.h"

// The documents of the special editors other than the intro's. Their fields: a compressed block
// or a list that can grow is one field; a table entry or a tilemap of words is a field a word.

// The Mode 7 scene chosen: its graphics block and tilemap block.
struct Mode7Values {
    Mode7SceneData Data; // Data.Scene: the scene read
};
class Mode7Document : public SpecialValuesDocument<Mode7Values> {
  public:
    Mode7Document();
};

// The message box chosen (Index) and its border row.
struct MessageValues {
    int Index = 0;
    // The message shown before: a kind without a border place shows its border.
    std::optional<MessageBox> Previous;
    MessageBox Box;
};
class MessageDocument : public SpecialValuesDocument<MessageValues> {
  public:
    MessageDocument();
};

// The load station chosen (Area, Index): its seven words, and the station limit a save past the
// game's eight stations may raise.
struct StationValues {
    int Area = 0;
    int Index = 0;
    int64_t ListPc = 0;
    StationWords Words{};
    bool RaiseLimit = false;
};
class StationDocument : public SpecialValuesDocument<StationValues> {
  public:
    StationDocument();
};

// The demo chosen (Set, Demo): its room entry and equipment entry.
struct DemoValues {
    int Set = 0;
    int Demo = 0;
    DemoPlaces Places;
    DemoEntries Entries;
};
class DemoDocument : public SpecialValuesDocument<DemoValues> {
  public:
    DemoDocument();
};

// The credits' tilemap block and script (the graphics block is shown, never written).
struct CreditsValues {
    CreditsData Data;
    bool ExLoRom = false;
};
class CreditsDocument : public SpecialValuesDocument<CreditsValues> {
  public:
    CreditsDocument();
};

// The background tilemap chosen (a raw tilemap at Pc, or the tilemap at SceneOffset in the
// compressed block at Pc): a raw tilemap is a field a word, a block one field.
struct BackgroundValues {
    int64_t Pc = 0;
    bool Compressed = false;
    int SceneOffset = 0;
    BGLoad Load;
};
class BackgroundDocument : public SpecialValuesDocument<BackgroundValues> {
  public:
    BackgroundDocument();
};

// The documents of the special editors, one each; an editor opened is a view of its document.
struct SpecialDocuments {
    IntroTextDocument Intro;
    Mode7Document Mode7;
    MessageDocument Message;
    StationDocument Station;
    DemoDocument Demo;
    CreditsDocument Credits;
    BackgroundDocument Background;
};
