/*
 * Lets FreeType read a font through callbacks on an open descriptor. Open checks the file and
 * builds the object, OpenFace passes its stream record to FreeType, and Read finds the way back to
 * the object through the record's pointer. The descriptor stays open until the destructor runs,
 * whatever FreeType closes before.
 */
#include "engine/text/FontFileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<FontFileStream> FontFileStream::Open(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat info {};
    // No object owns the descriptor yet, so a refused file has to be closed by hand.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<FontFileStream>(new FontFileStream(descriptor, static_cast<unsigned long>(info.st_size)));
}

FontFileStream::FontFileStream(int descriptor, unsigned long size)
    : m_descriptor(descriptor)
{
    m_stream.size = size;
    // The record points at its own object, which therefore has to stay at one address.
    m_stream.descriptor.pointer = this;
    m_stream.read = &FontFileStream::Read;
    m_stream.close = &FontFileStream::Close;
}

FontFileStream::~FontFileStream()
{
    ::close(m_descriptor);
}

FT_Error FontFileStream::OpenFace(FT_Library library, int index, FT_Face* face)
{
    FT_Open_Args args {};
    args.flags = FT_OPEN_STREAM;
    args.stream = &m_stream;
    return FT_Open_Face(library, &args, index, face);
}

unsigned long FontFileStream::Read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    const auto* self = static_cast<const FontFileStream*>(stream->descriptor.pointer);
    // A count of 0 is a seek: FreeType wants 0 for a position inside the file.
    if (count == 0)
        return offset <= stream->size ? 0 : 1;
    unsigned long done = 0;
    while (done < count) {
        // pread takes its position from the call, so no file offset has to be kept between reads.
        // After 60 of 100 bytes, the next turn asks for 40 at offset + 60.
        const ssize_t got = ::pread(self->m_descriptor, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // End of file or an error ends the loop, and the short count tells FreeType that the read
        // failed.
        if (got <= 0)
            break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

void FontFileStream::Close(FT_Stream)
{
    // The descriptor is the object's, closed when it goes.
}
