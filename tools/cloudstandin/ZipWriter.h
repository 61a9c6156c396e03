// Builds a ZIP archive in memory from (entry name, content) pairs; names are written as given,
// so tests can also build archives no honest service would send.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace standin {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Lets libzip write into a growing memory buffer and copies the bytes out after closing the
// archive.
inline std::string MakeZip(const ZipEntries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw std::runtime_error("zip buffer");
    // Closing the archive gives up its reference to the buffer; this extra one keeps the buffer
    // readable until zip_source_free below.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip open");
    for (const auto& [name, content] : entries) {
        // A name ending in "/" becomes a folder entry, and its content is ignored.
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip neither copies nor frees the content here and reads it in zip_close, so the
        // entries must stay alive until then.
        zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!data || zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
            throw std::runtime_error("zip add " + name);
    }
    if (zip_close(archive) < 0)
        throw std::runtime_error("zip close");
    std::string bytes;
    if (zip_source_open(buffer) == 0) {
        // Seeking to the end gives the size to read.
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        bytes.resize(size_t(size));
        zip_source_read(buffer, bytes.data(), zip_uint64_t(size));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

}
