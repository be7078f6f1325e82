// Runs the program over the test seam, for failures Linux cannot make on
// demand. NAMEPIK_SEAM_FAULTS lists the fake's rules (platform/testing/
// fake_sys.h), comma-separated, each name:errno[:skip[:times[:fd]]]:
// "close:28:1" fails the second close with ENOSPC, "close:5:0:1:4" the list
// file's close with EIO. Every other call goes to the system.
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "lifecycle/lifecycle.h"
#include "platform/testing/fake_sys.h"

namespace {

fake_sys::Rule rule_from(const std::string& text) {
    std::istringstream fields(text);
    std::string field;
    fake_sys::Rule rule;
    std::getline(fields, rule.name, ':');
    int* numbers[] = {&rule.error, &rule.skip, &rule.times, &rule.fd};
    for (int* number : numbers)
        if (std::getline(fields, field, ':')) *number = std::stoi(field);
    return rule;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing the test's process left open takes a number, so a rule can
    // name the files' descriptors: the source is 3, the list file 4.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    fake_sys::set_recording(false);
    if (const char* faults = std::getenv("NAMEPIK_SEAM_FAULTS")) {
        std::istringstream rules(faults);
        std::string one;
        while (std::getline(rules, one, ','))
            if (!one.empty()) fake_sys::add_rule(rule_from(one));
    }
    return lifecycle::start_program(argc, argv);
}
