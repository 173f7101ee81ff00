// Finds the font file for a face name through fontconfig. The system's
// Chinese faces ("宋体" and its kin) are asked for as the CJK stand-ins the
// widgets use too.
#pragma once

#include <string>
#include <string_view>

struct FontFile {
    std::string path; // empty when nothing matched
    int index = 0; // face index inside a collection
};

// Answers are kept for the process: fontconfig's match is the slow part of
// making a font, and the installed fonts do not change while the program runs.
FontFile MatchFontFile(std::string_view gbkFace, bool bold, bool italic);
