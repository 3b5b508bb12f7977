// vellgard-fileids [FILE]: writes the listing of every file id and its game path, one line per id
// ("<id>\t<path>\n"), to FILE or standard output. tests/fixtures/file_ids.txt is this listing after
// review; the file-id tests compare the table against it.
#include "shell/filedefs.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && argv[1][0] == '-'))
    {
        std::fprintf(stderr, "usage: vellgard-fileids [FILE]\n");
        return 2;
    }
    std::string listing;
    for (int id = FILE_ID_FIRST; id <= FILE_ID_LAST; ++id)
        listing += std::to_string(id) + "\t" + FILE_GetFileName(id) + "\n";
    if (argc == 1)
    {
        std::cout << listing;
        return std::cout.good() ? 0 : 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << listing;
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "vellgard-fileids: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
