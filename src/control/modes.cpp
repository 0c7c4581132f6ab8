#include "control/modes.h"

namespace hubtally {

void EchoMode(Run&) {}
void NodeMode(Run&) {}
void MailerMode(Run&) {}
void OtherNetMode(Run&) {}
void BackupMode(Run&) {}

}  // namespace hubtally
