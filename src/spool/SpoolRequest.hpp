#pragma once

// What `draftpen spool` serves with: the request its options make, and the
// names and environment it gives each job.

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "model/PaperPage.hpp"

namespace draftpen {

// What `draftpen spool` was asked to do.
struct SpoolRequest {
    std::string command;                 // run by /bin/sh -c, one job on its standard input
    bool raw = false;                    // hand on the printer bytes instead of a PDF
    int timeLimit = 300;                 // seconds a command may run before it is ended
    std::uint64_t sizeLimit = 16777216;  // bytes of a job past which it is kept, not printed
    PaperOptions options;                // how a job is laid on paper
    std::string log;                     // when given: its lines and the command's output appended here
    std::string notice;                  // said once serving begins: a setting that will misplace checks
};
// The name a refused job is kept under, beside the port: the port's name,
// "-failed-", the local date and time, and from the second job of the same
// second on a count: LPT1-failed-20261223-142501.prn, then ...-142501-2.prn.
std::string failedJobName(const std::string& port, const std::tm& when, int count);

// What the print command of job `number` finds in its environment, so it
// can name the job and choose its paper: DRAFTPEN_TITLE "draftpen LPT1 job
// 3", DRAFTPEN_JOB "3", DRAFTPEN_FORMAT "pdf" or "raw", DRAFTPEN_PAPER
// "8.5x11" (inches) and DRAFTPEN_MEDIA, its PWG name "na_letter_8.5x11in".
std::vector<std::pair<std::string, std::string>> jobEnvironment(const SpoolRequest& request, int number);

}  // namespace draftpen
