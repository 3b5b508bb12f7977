// The sample game's bitmap fonts: the 30 fonts of the game rasterised from the DejaVu fonts
// (Debian's fonts-dejavu-core) with FreeType, each as a 32-bit picture whose alpha is the glyph
// coverage and a look-up file (".luf") that places every glyph in it.
//
// Every font holds the space, every character of Windows-1252 that DejaVu draws, and every character
// the sample texts use. Sizes and colours follow each font's name (menu buttons idle and highlighted,
// titles, dark tooltip text, the three chat colours, greyed-out slot names ...). The output is the
// same, byte for byte, on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the pictures (file ids FILEID_FONT_IMAGE_FIRST + font) and look-up files
// (FILEID_FONT_LOOKUP_FIRST + font) of fonts 0 .. 29, relative to the current (game) folder. False with a message on failure.
bool WriteFontSampleData(std::string& error);

// Installs the ImageArt text painter (ArtSetTextPainter): labels (UTF-8) on buttons and panels drawn with
// DejaVu Sans Bold, centred in their area, shrunk until they fit. False with a message when the font
// cannot be loaded (the pictures then keep no labels).
bool InstallArtTextPainter(std::string& error);

// The character codes every sample font holds, ascending (the space included).
std::vector<uint32_t> FontSampleCharacters(std::string& error);

// The font files the fonts are rasterised from (host paths): part of the generator's version.
std::vector<std::string> FontSourceFiles();
