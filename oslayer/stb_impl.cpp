// The PNG decoder and encoder (stb_image, stb_image_write from the system's
// stb headers), compiled once for the whole program.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
// The decoder's memory comes through oslayer/png_file.cpp, which lends a
// block the decoder freed to its next allocation of about that size, and
// zeroes it while the decoder reads image data zlib refuses.
#include <cstddef>
void* os_stb_malloc(std::size_t size);
void* os_stb_realloc(void* block, std::size_t old_size, std::size_t size);
void os_stb_free(void* block);
#define STBI_MALLOC(size) os_stb_malloc(size)
#define STBI_REALLOC_SIZED(block, old_size, size) os_stb_realloc(block, old_size, size)
#define STBI_FREE(block) os_stb_free(block)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

// The decoder keeps the reason of its last failure per thread, and a few of
// its failures leave it as it was: this clears it before a call whose
// failure is told apart by its reason.
void os_stb_clear_failure_reason() { stbi__g_failure_reason = nullptr; }
