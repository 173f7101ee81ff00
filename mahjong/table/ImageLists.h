// Reading the table image's lists (discards, flowers, melds by chair): a
// chair's count is checked against the room the image has for it.
#pragma once

#include <cstdint>

class CTableHost;

// The entries of a chair's list to read: its count, 0 when negative, cut to
// the list's room with a log line when above it.
int ImageListCount(CTableHost& host, const char* what, int chair, std::int32_t count, int room);
