#pragma once
#include <QMimeData>

// A multi-line text box whose paste of a clipboard without text (nothing copied yet, or data of
// another kind only) does nothing. The toolkit's own boxes read what such a clipboard hands
// them without checking it and crash; a paste from the keys, from the context menu and from the
// selection all pass through these two.
template <typename TextBox> class PasteGuarded : public TextBox {
  public:
    using TextBox::TextBox;

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source && TextBox::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (canInsertFromMimeData(source)) TextBox::insertFromMimeData(source);
    }
};
