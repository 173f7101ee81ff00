/*
 * Draws a block's picture and passes it to the encoder chosen at construction, treating empty
 * output as a picture the format cannot hold.
 */
#include "tools/make-assets/PictureWriter.h"

#include "tools/make-assets/PictureScript.h"

bool PictureWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    const auto picture = DrawPicture(block, error);
    if (!picture)
        return false;
    bytes = m_encoder(*picture);
    if (bytes.empty()) {
        error = block.Where(block.headerLine, "the picture does not fit this file format");
        return false;
    }
    return true;
}
