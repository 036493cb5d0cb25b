// Writes the bash completion from its template at build time, with the keywords of the
// colour formats in place of @FORMATS@, so that the completion offers after --format
// exactly the formats the program takes there.
//
//   pigmora_writecompletion TEMPLATE OUTPUT

#include "css/cssformat.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pigmora_writecompletion TEMPLATE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "pigmora_writecompletion: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text = read.str();
    const std::string placeholder = "@FORMATS@";
    const std::string::size_type at = text.find(placeholder);
    if (at == std::string::npos || text.find(placeholder, at + 1) != std::string::npos) {
        std::fprintf(stderr, "pigmora_writecompletion: %s holds %s not exactly once\n", argv[1],
                     placeholder.c_str());
        return 1;
    }
    std::string keywords;
    for (const css::ColourFormat &format : css::ColourFormats)
        keywords += (keywords.empty() ? "" : " ") + std::string(format.keyword);
    text.replace(at, placeholder.size(), keywords);

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "pigmora_writecompletion: cannot write %s\n", argv[2]);
        // No half-written file for the build to take as made.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
