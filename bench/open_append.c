/* What a run on an empty listing cannot do without: start, open the
   listing and find it empty, open the list file for appending and write
   one block, write one line to standard output, end.

     open_append SOURCE LIST */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    static char block[512];
    int source = open(argv[1], O_RDONLY);
    if (source < 0 || read(source, block, sizeof block) < 0) return 1;
    close(source);
    int list = open(argv[2], O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (list < 0 || write(list, block, sizeof block) != (ssize_t)sizeof block) return 1;
    close(list);
    static const char done[] = "All Done!   Processed  0  files(s)\r\n";
    return write(1, done, sizeof done - 1) == (ssize_t)(sizeof done - 1) ? 0 : 1;
}
