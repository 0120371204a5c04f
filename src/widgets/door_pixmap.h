#pragma once
#include <QPixmap>
#include <filesystem>

#include "platform/file_replace.h"

// A picture read through the file door: a folder, a pipe or a device at the name gives a null
// pixmap at once, never a wait (the toolkit's own loader would open a pipe and block on it).
QPixmap PixmapThroughDoor(const std::filesystem::path& path, FileOwner owner);
