// Text helpers: hexadecimal text, blank trimming and the in-place splitter
// of '|'-separated lists (the hall's command line, several server texts).
#pragma once

#include <string>

// Appends two lower-case hex digits per byte; nothing for a length <= 0.
void HexEncode(const void* bytes, int length, std::string& out);

// Removes leading and trailing spaces (0x20 only) in place; returns text.
char* TrimSpaces(char* text);

// Splits text in place at '|' into at most maxCount fields, storing a
// pointer per field and returning how many. When the count reaches
// maxCount at a '|', that '|' ends the last field and *rest points behind
// it; when the text ends inside the last field, *rest becomes null. A null
// text gives 0 and leaves *rest alone.
int SplitBarList(char* text, char** fields, int maxCount, char** rest);
