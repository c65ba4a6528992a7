#pragma once

#include "model/CheckRegister.hpp"

namespace draftpen::test {

// Puts a whole record into a register, its amounts as they stand, as
// R)etrieve would.
inline void putRecord(CheckRegister& reg, int n, const RegisterRecord& r) {
    reg.setPayTo(n, r.payTo);
    reg.setForReference(n, r.forReference);
    reg.setDue(n, r.due, CheckRegister::PastCents::store);
    reg.setPaid(n, r.paid, CheckRegister::PastCents::store);
}

}  // namespace draftpen::test
