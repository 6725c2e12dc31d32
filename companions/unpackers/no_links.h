// The unpackers restore what an archive stores: symbolic links, hard links,
// FIFOs and devices among them. A link made by one member lets the next write
// through it, wherever it points; the DOS unpackers could make none of these.
// So the real program runs with the calls that make them refused.
#pragma once

namespace karvelon::unpackers {

// From now on this process and every program it starts gets EPERM from each
// call that makes a link, a FIFO or a device. False when the system cannot
// refuse them (a kernel without seccomp filters, an unknown processor).
bool refuse_links_and_devices();

}  // namespace karvelon::unpackers
