// ZIP archives made byte by byte for tests: stored entries as the HD pack
// publishes them, and hostile ones (other methods, names, offsets and sizes
// that lie, end records that point anywhere).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zt {

struct ZipFile {
    std::string name;           // stored as given, every byte (a NUL included)
    std::string data;           // written as is, whatever the method says
    uint16_t method = 0;        // 0 stored, 8 deflated
    int64_t local_offset = -1;  // the directory's local-header offset (-1: the real one)
    int64_t size = -1;          // the directory's compressed size (-1: the data's)
};

struct ZipOptions {
    int64_t dir_offset = -1;  // the end record's directory offset (-1: the real one)
    int64_t dir_size = -1;    // the end record's directory size (-1: the real one)
    std::string comment{};    // the end record's comment
};

std::string make_zip(const std::vector<ZipFile>& files, const ZipOptions& options = {});

}  // namespace zt
