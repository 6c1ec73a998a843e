// What the toolkit throws: a picture that cannot be loaded, and a platform
// that cannot start.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// A picture file (or resource) that cannot be read: carries the file's name and why.
class ELoadError : public std::runtime_error {
public:
    ELoadError(std::string fileName, std::string reason)
        : std::runtime_error(fileName + ": " + reason),
          fileName_(std::move(fileName)),
          reason_(std::move(reason))
    {
    }
    const std::string& FileName() const { return fileName_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string fileName_;
    std::string reason_;
};

// The program cannot start: no display, no window, no font. The message is one
// sentence for the player; the program's start prints it and ends with status 1.
class EToolkitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
