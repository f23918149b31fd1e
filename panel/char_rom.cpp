/*
 * Sets up and reads the character ROM picture. init_char_rom points both paths at the default file
 * in the config folder and checks that file; load_char_rom decodes a picture by its content and
 * rejects one too small to hold the whole glyph grid. A picture larger than the grid is returned
 * as it is.
 */
#include "panel/char_rom.h"

#include "core/text_helpers.h"
#include "core/user_interface.h"

#include <QImageReader>
#include <QString>

namespace tallyrig {

bool init_char_rom(const Folders& folders, CharRomPaths& paths, UserInterface& ui) {
    paths.default_char_rom_path = folders.config_folder / kDefaultCharRomName;
    paths.char_rom_path = paths.default_char_rom_path;
    // Only a -1 from file_exists counts as found; any other result falls through to the message
    // box and false.
    if (file_exists(paths.default_char_rom_path.string()) == -1)
        return true;
    ui.message_box("I am unable to find the default character ROM at the following location" +
                       paths.default_char_rom_path.string(),
                   "Init Character ROM", MessageIcon::None, MessageButtons::Ok);
    return false;
}

QImage load_char_rom(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    const int needed_width = kGlyphColumns * kGlyphWidth;
    const int needed_height = (kGlyphCount / kGlyphColumns) * kGlyphHeight;
    // The grid is kGlyphCount / kGlyphColumns rows high, so width and height are both checked
    // against it; a read failure and a small picture both give the same null image.
    if (picture.isNull() || picture.width() < needed_width || picture.height() < needed_height) {
        return {};
    }
    return picture;
}

} // namespace tallyrig
