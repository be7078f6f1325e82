// Opens a channel for reading or for appending, or a named device.
#include <new>

#include "channels/channel_table.h"
#include "channels/list_tail.h"
#include "channels/prepare_path.h"
#include "channels/serial_settings.h"
#include "core/fatal.h"
#include "platform/serial.h"

namespace channels {
namespace {

enum class Device { kNone, kKeyboard, kScreen, kConsole, kCom1, kCom2, kPrinter, kPipe };

// Returns the device named by a path's first five bytes: a name and a colon.
Device named_device(core::TextView path) {
    if (path.size() < 5 || path[4] != ':') return Device::kNone;
    core::Text name;
    for (char c : path.substr(0, 4)) name += core::raised_letter(c);
    if (name == "KYBD") return Device::kKeyboard;
    if (name == "SCRN") return Device::kScreen;
    if (name == "CONS") return Device::kConsole;
    if (name == "COM1") return Device::kCom1;
    if (name == "COM2") return Device::kCom2;
    if (name == "LPT1" || name == "LPT2" || name == "LPT3") return Device::kPrinter;
    if (name == "PIPE") return Device::kPipe;
    return Device::kNone;
}

// Checks, in this order, that the path is not empty, that a file's path
// prepares (a named device's is not prepared) and that the channel number
// is free. Returns the named device, or kNone and the prepared path.
Device checked_target(const ChannelTable& table, core::TextView path, int number, core::Text& prepared) {
    if (path.empty()) core::raise_error(core::kBadFileNameOrNumber);
    Device device = named_device(path);
    if (device == Device::kNone) prepared = prepare_path(path);
    if (number < 1 || number > 255) core::raise_error(core::kBadFileNameOrNumber);
    if (table.open[static_cast<std::size_t>(number)]) core::raise_error(core::kFileAlreadyOpen);
    return device;
}

// Makes a record with a buffer of `capacity` bytes and its slack, or
// raises error 7, giving the handle back first. The buffer is not zeroed:
// only bytes read or written into it are used, and zeroing 128 KiB would
// touch every page before a short file needs them.
std::unique_ptr<FileChannel> new_channel(int number, Mode mode, std::size_t capacity, int handle) {
    try {
        auto channel = std::make_unique<FileChannel>();
        channel->buffer = std::make_unique_for_overwrite<unsigned char[]>(capacity + kBufferSlack);
        channel->number = number;
        channel->mode = mode;
        channel->capacity = capacity;
        channel->handle = handle;
        return channel;
    } catch (const std::bad_alloc&) {
        if (handle >= 0) platform::dos_close(handle);
        core::raise_error(core::kOutOfMemory);
    }
}

[[noreturn]] void fail_open(int handle, int error) {
    platform::dos_close(handle);
    core::raise_error(error);
}

void raise_critical(const platform::DosFault& fault) {
    if (fault.critical != platform::Critical::kNone)
        core::raise_error(platform::critical_error_number(fault.critical));
}

// Records a handle the file services opened: buffer, device flag and raw
// mode, and for appending the same-file test by identity and the position.
void finish_open(ChannelTable& table, int number, Mode mode, int handle, core::Text prepared) {
    platform::DeviceInfo info;
    platform::DosFault fault = platform::dos_device_info(handle, info);
    if (fault.failed()) {
        platform::dos_close(handle);
        raise_critical(fault);
        core::raise_error(core::kPathFileAccessError);
    }
    if (mode == Mode::kAppending && !info.character_device) {
        // Refuses an open file under another spelling or through a link:
        // appending to the file being read would never end.
        for (const std::unique_ptr<FileChannel>& other : table.open)
            if (other && !other->device && other->device_number == info.device && other->inode == info.inode)
                fail_open(handle, core::kFileAlreadyOpen);
    }
    if (mode == Mode::kAppending && info.regular_file) {
        // Two runs appending to one file at once would tear its lines.
        platform::DosFault held = platform::dos_hold_for_run(handle);
        if (held.failed()) {
            if (held.critical != platform::Critical::kNone) fail_open(handle, platform::critical_error_number(held.critical));
            fail_open(handle, refusal_error(held));
        }
    }
    std::size_t capacity = info.character_device ? 1 : (mode == Mode::kReading ? kReadingBufferBytes : kBufferBytes);
    std::unique_ptr<FileChannel> channel = new_channel(number, mode, capacity, handle);
    channel->prepared_path = std::move(prepared);
    channel->device = info.character_device;
    channel->may_wait = !info.regular_file;
    channel->device_number = info.device;
    channel->inode = info.inode;
    if (info.terminal && platform::set_raw_mode(handle, channel->terminal).failed()) {
        release_handle(*channel);
        core::raise_error(core::kDeviceIoError);
    }
    FileChannel& record = *channel;
    bool positioning = mode == Mode::kAppending && !record.device;
    // While it is positioned the channel reads; should that fail, closing
    // it must not take what was read for bytes to write.
    if (positioning) record.mode = Mode::kReading;
    table.open[static_cast<std::size_t>(number)] = std::move(channel);
    if (!positioning) return;
    position_for_appending(record);
    record.mode = Mode::kAppending;
}

void open_serial(ChannelTable& table, int number, Mode mode, int port, core::TextView settings_text) {
    for (const std::unique_ptr<FileChannel>& other : table.open)
        if (other && other->serial_port == port) core::raise_error(core::kFileAlreadyOpen);
    std::optional<platform::SerialSettings> settings = parse_serial_settings(settings_text);
    if (!settings) core::raise_error(core::kBadFileName);
    std::unique_ptr<FileChannel> channel = new_channel(number, mode, 1, -1);
    int handle = -1;
    platform::DosFault fault = platform::open_serial_port(table.serial_devices[static_cast<std::size_t>(port - 1)],
                                                          *settings, handle, channel->terminal);
    if (fault.failed()) {
        // A port without its device, or whose hardware does not answer, is
        // unavailable.
        if (fault.code == platform::kDosFileNotFound || fault.code == platform::kDosPathNotFound ||
            fault.critical == platform::Critical::kGeneralFailure)
            core::raise_error(core::kDeviceUnavailable);
        raise_critical(fault);
        core::raise_error(refusal_error(fault));
    }
    channel->handle = handle;
    channel->kind = Kind::kSerialPort;
    channel->serial_port = port;
    channel->device = true;
    channel->may_wait = true;
    table.open[static_cast<std::size_t>(number)] = std::move(channel);
}

// Opens the devices that the channels handle themselves.
void open_device(ChannelTable& table, int number, Mode mode, Device device, core::TextView after_colon) {
    switch (device) {
        case Device::kKeyboard: {
            if (mode != Mode::kReading) core::raise_error(core::kBadFileMode);
            std::unique_ptr<FileChannel> channel = new_channel(number, mode, 1, -1);
            channel->kind = Kind::kKeyboard;
            channel->device = true;
            table.open[static_cast<std::size_t>(number)] = std::move(channel);
            return;
        }
        case Device::kCom1:
        case Device::kCom2:
            open_serial(table, number, mode, device == Device::kCom1 ? 1 : 2, after_colon);
            return;
        case Device::kPipe:
            core::raise_error(core::kDeviceUnavailable);
        case Device::kScreen:
        case Device::kConsole:
        case Device::kPrinter:
        case Device::kNone:
            break;
    }
    core::raise_error(core::kBadFileMode);
}

int reading_open_error(const platform::DosFault& fault) {
    raise_critical(fault);
    if (fault.code == platform::kDosPathNotFound) return core::kPathNotFound;
    if (fault.code == platform::kDosAccessDenied) return refusal_error(fault);
    return core::kFileNotFound;
}

// Lists the attempts at opening a file to append to, in their order.
enum class Attempt { kReadWrite, kCreate, kReopen, kWriteOnly, kReopenWriteOnly };

// Tells what a failed attempt leads to: an error number, or 0 when the next
// attempt takes over. A refusal is told apart further where DOS did: a
// sharing or lock violation, and a directory without room for the entry.
struct AttemptFault {
    Attempt attempt;
    int dos_code;
    int error;
    int error_when_shared;
    int error_when_no_room;
};

constexpr int kNextAttempt = 0;
constexpr AttemptFault kAttemptFaults[] = {
    {Attempt::kReadWrite, platform::kDosFileNotFound, kNextAttempt, kNextAttempt, kNextAttempt},
    {Attempt::kReadWrite, platform::kDosPathNotFound, core::kPathNotFound, core::kPathNotFound, core::kPathNotFound},
    {Attempt::kReadWrite, platform::kDosAccessDenied, kNextAttempt, kNextAttempt, kNextAttempt},
    {Attempt::kCreate, platform::kDosFileNotFound, core::kFileNotFound, core::kFileNotFound, core::kFileNotFound},
    {Attempt::kCreate, platform::kDosAccessDenied, core::kPathFileAccessError, core::kPathFileAccessError,
     core::kTooManyFiles},
    {Attempt::kReopen, platform::kDosFileNotFound, core::kFileNotFound, core::kFileNotFound, core::kFileNotFound},
    {Attempt::kReopen, platform::kDosAccessDenied, kNextAttempt, kNextAttempt, kNextAttempt},
    {Attempt::kWriteOnly, platform::kDosPathNotFound, core::kPathNotFound, core::kPathNotFound, core::kPathNotFound},
    {Attempt::kWriteOnly, platform::kDosAccessDenied, core::kPathFileAccessError, core::kPermissionDenied,
     core::kPathFileAccessError},
    {Attempt::kWriteOnly, platform::kDosFileNotFound, kNextAttempt, kNextAttempt, kNextAttempt},
    {Attempt::kReopenWriteOnly, platform::kDosFileNotFound, core::kFileNotFound, core::kFileNotFound,
     core::kFileNotFound},
};

// Ends the open with the error the table gives for the fault (a critical
// error first, any fault not in the table is an access error), or
// returns when the next attempt takes over.
void follow_fault(Attempt attempt, const platform::DosFault& fault) {
    raise_critical(fault);
    int error = core::kPathFileAccessError;
    for (const AttemptFault& row : kAttemptFaults) {
        if (row.attempt != attempt || row.dos_code != fault.code) continue;
        error = fault.sharing_or_lock()                                    ? row.error_when_shared
                : fault.extended == platform::kExtendedNoRoomInDirectory ? row.error_when_no_room
                                                                          : row.error;
        break;
    }
    if (error != kNextAttempt) core::raise_error(error);
}

// Creates the missing file; its new handle is given back at once. A name
// taken meanwhile is another run's create that came first: the open that
// follows takes that file as one that was there all along.
void create_file(core::TextView prepared) {
    int handle = -1;
    platform::DosFault fault = platform::dos_create(prepared, handle);
    if (fault.code == platform::kDosFileExists) return;
    if (fault.failed()) {
        follow_fault(Attempt::kCreate, fault);
        core::raise_error(core::kPathFileAccessError);
    }
    platform::dos_close(handle);
}

// Opens a file to append to: read-write or, for a file that vanished and
// was created again, write-only.
int open_appending_handle(core::TextView prepared) {
    int handle = -1;
    platform::DosFault fault = platform::dos_open(prepared, platform::Access::kReadWrite, handle);
    if (!fault.failed()) return handle;
    follow_fault(Attempt::kReadWrite, fault);
    if (fault.code == platform::kDosFileNotFound) {
        create_file(prepared);
        fault = platform::dos_open(prepared, platform::Access::kReadWrite, handle);
        if (!fault.failed()) return handle;
        follow_fault(Attempt::kReopen, fault);
    }
    // After a refusal, write access alone tells an unreadable file from a
    // vanished one; writable but not readable is not enough to append to.
    fault = platform::dos_open(prepared, platform::Access::kWrite, handle);
    if (!fault.failed()) fail_open(handle, core::kPathFileAccessError);
    follow_fault(Attempt::kWriteOnly, fault);
    // A file that vanished between the attempts is created again.
    create_file(prepared);
    fault = platform::dos_open(prepared, platform::Access::kWrite, handle);
    if (!fault.failed()) return handle;
    follow_fault(Attempt::kReopenWriteOnly, fault);
    core::raise_error(core::kPathFileAccessError);
}

}  // namespace

void open_for_reading(ChannelTable& table, core::TextView path, int channel) {
    core::Text prepared;
    Device device = checked_target(table, path, channel, prepared);
    if (device != Device::kNone) return open_device(table, channel, Mode::kReading, device, path.substr(5));
    int handle = -1;
    platform::DosFault fault =
        platform::dos_open(prepared, platform::Access::kRead, handle, table.before_wait);
    if (fault.failed()) core::raise_error(reading_open_error(fault));
    finish_open(table, channel, Mode::kReading, handle, std::move(prepared));
}

void open_for_appending(ChannelTable& table, core::TextView path, int channel) {
    core::Text prepared;
    Device device = checked_target(table, path, channel, prepared);
    if (device != Device::kNone) return open_device(table, channel, Mode::kAppending, device, path.substr(5));
    for (const std::unique_ptr<FileChannel>& other : table.open)
        if (other && other->kind == Kind::kFile && other->prepared_path == prepared)
            core::raise_error(core::kFileAlreadyOpen);
    int handle = open_appending_handle(prepared);
    finish_open(table, channel, Mode::kAppending, handle, std::move(prepared));
}

}  // namespace channels
