// The body of each mode, called by the driver in the fixed order E, N, M, T,
// L. Each throws Halt when it cannot go on.
#pragma once

#include "control/run.h"

namespace hubtally {

void EchoMode(Run& run);
void NodeMode(Run& run);
void MailerMode(Run& run);
void OtherNetMode(Run& run);
void BackupMode(Run& run);

}  // namespace hubtally
