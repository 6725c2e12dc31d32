/*
 * Turns a file name into 8.3 form and derives the part files' base from that result, so both carry
 * the same replaced and cut characters.
 */
#include "companions/encoder/short_name.h"

#include "dosname/letter_case.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

namespace {

constexpr std::string_view kNotInNames = " \"&'()*+,./:;<=>?@[\\]^{|}~";

// Works on bytes, cutting before replacing: a two-byte UTF-8 letter uses up two places and becomes
// "__".
std::string name_piece(std::string_view piece, std::size_t width) {
    std::string out;
    for (char c : piece.substr(0, width)) {
        auto b = static_cast<unsigned char>(c);
        bool bad = b < 32 || b > 126 || kNotInNames.find(c) != std::string_view::npos;
        out += bad ? '_' : c;
    }
    return dosname::to_upper(out);
}

}  // namespace

std::string short_name_of(std::string_view file_name) {
    // The last dot counts: "a.tar.gz" gives "A_TAR.GZ".
    std::size_t dot = file_name.rfind('.');
    std::string_view base = file_name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? "" : file_name.substr(dot + 1);
    std::string name = name_piece(base, 8);
    if (name.empty()) name = "_";
    if (!ext.empty()) name += "." + name_piece(ext, 3);
    return name;
}

std::string part_base_of(std::string_view short_name) {
    return dosname::to_lower(short_name.substr(0, short_name.find('.')));
}

}  // namespace karvelon::sevenplus
