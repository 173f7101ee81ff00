// Chunk lists: a payload cut into records of an int32 length and that many
// bytes, one record per packet.
#pragma once

#include "foundation/ByteStream.h"

// Empties destination, then moves source into records of at most
// maxChunk bytes (1..4000); the source ends empty. The record count.
int SplitChunks(CByteStream& source, CByteStream& destination, int maxChunk);
// Joins the records of source into destination (emptied first); the record
// count. A length above maxChunk is logged ("packet length error! len = %ld")
// and fails with 0, as does a negative one or one beyond the bytes left. A
// tail of 1 to 4 bytes is dropped.
int JoinChunks(const std::uint8_t* source, std::uint32_t size, CByteStream& destination, int maxChunk);
int JoinChunks(const CByteStream& source, CByteStream& destination, int maxChunk);
