/*
 * Decodes a picture from bytes already in memory; a failed read, no bytes or undecodable data
 * leaves it null.
 */
#include "widgets/door_pixmap.h"

#include "platform/file_door.h"

QPixmap PixmapThroughDoor(const std::filesystem::path& path, FileOwner owner) {
    QPixmap picture;
    const DoorRead read = ReadThroughDoor(path, owner);
    if (read.Ok() && !read.Bytes->empty())
        picture.loadFromData(read.Bytes->data(), static_cast<uint>(read.Bytes->size()));
    return picture;
}
