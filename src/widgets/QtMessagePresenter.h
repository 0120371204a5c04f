#pragma once
#include <functional>

#include "core/message_presenter.h"

class QWidget;

// The message boxes as modal Qt dialogs over the owner the callback names (may be null).
class QtMessagePresenter : public MessagePresenter {
  public:
    explicit QtMessagePresenter(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}
    bool Show(const MessageBoxRequest& request) override;
    std::optional<std::string> AskText(const TextRequest& request) override;

  private:
    std::function<QWidget*()> owner_;
};
