#include "platform/cursor_answer.h"

namespace platform {

bool CursorAnswerReader::take(unsigned char byte) {
    if (byte == 0x1b) {
        state = 1;
        row = column = 0;
        return false;
    }
    switch (state) {
    case 1: state = byte == '[' ? 2 : 0; break;
    case 2:
        if (byte >= '0' && byte <= '9' && row < 10000) row = row * 10 + (byte - '0');
        else state = byte == ';' ? 3 : 0;
        break;
    case 3:
        if (byte >= '0' && byte <= '9' && column < 10000) {
            column = column * 10 + (byte - '0');
        } else {
            state = 0;
            return byte == 'R' && row > 0 && column > 0;
        }
        break;
    default: break;
    }
    return false;
}

}  // namespace platform
