#include <cstdio>

int main(int, char**) {
    std::fputs("usage: Zarn2Native ROM [--benchmark N] [--input-script F] [--hash-frames K]\n"
               "  (without ROM: zarn2.ini's [rom] path, the ROM beside the program, or a file picker)\n",
               stderr);
    return 2;
}
