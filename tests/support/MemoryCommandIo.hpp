#pragma once

// Files, standard input and the two output streams of a command-line tool,
// in memory.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/CommandIo.hpp"

namespace draftpen::test {

class MemoryCommandIo : public CommandIo {
public:
    std::unique_ptr<InputReader> openInput(const std::string& name, InputStatus& status) override {
        if (namedPipes.count(name)) {
            status.fault = InputStatus::Fault::namedPipe;
            return nullptr;
        }
        const std::string* bytes = &standardInput;
        if (name != "-") {
            auto it = files.find(name);
            if (it == files.end()) {
                status.fault = InputStatus::Fault::unreadable;
                status.why = "No such file or directory";
                return nullptr;
            }
            // A file's size is known at once; standard input is a stream.
            if (it->second.size() > inputLimit) {
                status.fault = InputStatus::Fault::tooLarge;
                return nullptr;
            }
            bytes = &it->second;
        }
        return std::make_unique<Reader>(*this, *bytes);
    }
    Result<std::unique_ptr<OutputWriter>> openOutput(const std::string& name) override {
        if (unwritable.count(name)) return fail("Permission denied");
        return std::unique_ptr<OutputWriter>(std::make_unique<Writer>(*this, name));
    }
    void error(std::string_view text) override { standardError += text; }
    bool outputIsTerminal() override { return standardOutputIsTerminal; }

    std::map<std::string, std::string> files;
    std::map<std::string, bool> unwritable;
    std::map<std::string, std::size_t> roomFor;  // a file that takes no more than so many bytes
    std::set<std::string> namedPipes;            // read by no one
    std::string standardInput, standardOutput, standardError;
    bool standardOutputIsTerminal = false;
    std::size_t pieceSize = 65536;                  // the most one read gives
    std::size_t failReadAfter = std::string::npos;  // an input gives so many bytes, then cannot be read
    std::size_t inputGiven = 0;                     // the bytes the inputs have given so far
    // For every piece written, how many input bytes had been given by then.
    std::vector<std::size_t> givenAtEachWrite;

private:
    class Reader : public InputReader {
    public:
        Reader(MemoryCommandIo& io, const std::string& bytes) : io_(io), bytes_(bytes) {}
        std::size_t read(char* buffer, std::size_t size, InputStatus& status) override {
            if (at_ > inputLimit) return 0;
            if (at_ >= io_.failReadAfter) {
                status.fault = InputStatus::Fault::unreadable;
                status.why = "Input/output error";
                return 0;
            }
            const std::size_t n =
                std::min({size, io_.pieceSize, bytes_.size() - at_, inputLimit + 1 - at_, io_.failReadAfter - at_});
            std::memcpy(buffer, bytes_.data() + at_, n);
            at_ += n;
            io_.inputGiven += n;
            if (at_ > inputLimit) {
                status.fault = InputStatus::Fault::tooLarge;
                return 0;
            }
            return n;
        }

    private:
        MemoryCommandIo& io_;
        const std::string& bytes_;
        std::size_t at_ = 0;
    };

    class Writer : public OutputWriter {
    public:
        Writer(MemoryCommandIo& io, std::string name) : io_(io), name_(std::move(name)) {}
        Result<void> write(std::string_view bytes) override {
            io_.givenAtEachWrite.push_back(io_.inputGiven);
            if (name_ == "-") {
                io_.standardOutput += bytes;
                return {};
            }
            if (auto room = io_.roomFor.find(name_);
                room != io_.roomFor.end() && made_.size() + bytes.size() > room->second)
                return fail("No space left on device");
            made_ += bytes;
            return {};
        }
        Result<void> commit() override {
            if (name_ != "-") io_.files[name_] = std::move(made_);
            return {};
        }

    private:
        MemoryCommandIo& io_;
        std::string name_;
        std::string made_;
    };
};

}  // namespace draftpen::test
