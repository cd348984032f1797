#pragma once
// Text for a receipt printer: UTF-8 to the bytes of the printer's code page,
// by our own table (a general converter turns "€" into 0x7F on CP850).

#include <string>
#include <string_view>

// Epson-compatible printers number CP850 as 2 and CP858 (CP850 with "€" in
// place of the dotless i) as 19 for ESC t.
enum class TablaCodigos { cp850, cp858 };

// The number that selects the table with ESC t.
int numero_escpos(TablaCodigos tabla);

// One byte per printed character, so a result's size is its width. The text
// is composed first (Unicode NFC), so a letter followed by a combining
// accent prints as the accented letter. Control
// characters (U+0000-U+001F, U+007F, U+0080-U+009F) are dropped, so that
// user text can never carry a printer command; a character the table lacks
// becomes its plain form ("€" is "EUR" on CP850, curly quotes and dashes
// are straight, "…" is "...") or else "?"; so does every invalid UTF-8
// sequence, one "?" for each maximal ill-formed part.
std::string a_tabla(std::string_view utf8, TablaCodigos tabla);
