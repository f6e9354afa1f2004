#pragma once

// The kind of the other device in a pairing, in the order they are offered.
enum class DeviceType { Mobile, Desktop };
