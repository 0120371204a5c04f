#pragma once
#include <QWidget>

// The window a test found by its object name or menu item, as the class it is.
template <typename W> W& As(QWidget& window) {
    return dynamic_cast<W&>(window);
}
