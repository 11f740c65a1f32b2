#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("com.tessmoor.Helper %s\n", HELPER_VERSION_STRING);
            return 0;
        }
    }
    std::fprintf(stderr, "usage: com.tessmoor.Helper --version\n");
    return 64;
}
