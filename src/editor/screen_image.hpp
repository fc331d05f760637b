#pragma once
// A screen-format bitmap (create_screen_bitmap) shown by the editor's Qt forms: a QImage over the
// bitmap's own rows, 5-6-5 as RGB16 and 5-5-5 as RGB555, without a copy. The image is valid as
// long as the bitmap lives and keeps its size; what is drawn into the bitmap shows at the next
// paint of the image.
#include <QImage>

#include "gfx/bitmap.hpp"

namespace vnta::editor {

inline QImage screen_bitmap_image(Bitmap& bitmap) {
    if (bitmap.bits_per_pixel() != 16 || bitmap.bottom_up() || bitmap.width() <= 0 || bitmap.height() <= 0)
        return QImage();
    const QImage::Format format = bitmap.masks[1] == 0x07E0 ? QImage::Format_RGB16 : QImage::Format_RGB555;
    return QImage(bitmap.scan_line(0), bitmap.width(), bitmap.height(), static_cast<qsizetype>(bitmap.stride()), format);
}

}  // namespace vnta::editor
