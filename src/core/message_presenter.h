#pragma once
#include <optional>
#include <string>

// The plain message boxes of the test-room and ROM-tool commands (not the numbered alerts):
// a title, a text and OK or Yes/No; and a box that asks for one line of text.
enum class MessageIcon { Information, Warning, Critical, Question };

struct MessageBoxRequest {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::Information;
    bool yesNo = false; // Yes and No instead of OK
};

struct TextRequest {
    std::string title;
    std::string prompt;
    std::string text; // what the box holds at first
};

// Shows the boxes and waits for them to be answered. The program shows the system's boxes;
// tests put a scripted one in its place.
class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    // True for OK or Yes.
    virtual bool Show(const MessageBoxRequest& request) = 0;
    // nullopt on Cancel.
    virtual std::optional<std::string> AskText(const TextRequest& request) = 0;
};
