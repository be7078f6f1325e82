/* The floor under a run: the system work that every run of the job must
   do and nothing else. The listing is read in large reads and a new list
   file gets the same number of 512-byte writes as the program makes; no
   byte is looked at. A program cannot be quicker than this.

     io_floor SOURCE LIST WRITES */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

enum { kReadBytes = 1 << 20, kBlock = 512 };

static char buffer[kReadBytes];

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: io_floor SOURCE LIST WRITES\n");
        return 2;
    }
    long writes = atol(argv[3]);
    int source = open(argv[1], O_RDONLY);
    int list = open(argv[2], O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (source < 0 || list < 0) {
        perror("open");
        return 1;
    }
    /* The writes are spread over the reads, one per 512 bytes that come in
       until they are all made, so the file grows while the listing is read
       as it does in a run. */
    long made = 0;
    for (;;) {
        ssize_t got = read(source, buffer, kReadBytes);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got && made < writes; at += kBlock, ++made)
            if (write(list, buffer, kBlock) != kBlock) return 1;
    }
    for (; made < writes; ++made)
        if (write(list, buffer, kBlock) != kBlock) return 1;
    return close(list) == 0 ? 0 : 1;
}
