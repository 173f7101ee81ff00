#include "tools/make-assets/PictureWriter.h"

#include "tools/make-assets/PictureScript.h"

bool PictureWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    const auto picture = DrawPicture(block, error);
    if (!picture)
        return false;
    bytes = m_encoder(*picture);
    return true;
}
