/*
 * Program entry that passes the command line to quillmote::WinMain and returns its exit code.
 */
#include "loader/quillmote.h"

int main(int argc, char** argv) {
    return quillmote::WinMain(argc, argv);
}
