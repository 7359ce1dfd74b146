#pragma once
// The exchanges behind the requests to one converter. Internal to the engine.

#include <cstdint>
#include <span>

#include "engine/frames.h"
#include "engine/session.h"

// Sends a discovery request for the MAC through every interface and accepts the first reply
// from that MAC into the record. 0 when one came before the deadline, else -1.
int AddpQuery(AddpSession& session, const std::uint8_t mac[6], AddpReplyRecord& record);

// The local interface through which the converter is to be addressed: the only one, or else the
// one its answer to a query came through. False when there is none.
bool AddpChooseInterface(AddpSession& session, const std::uint8_t mac[6], AddpInterface& through);

// Sends the datagram once through the interface (to the request address when `through` is at 0,
// the socket that asks by address) and waits for an accepted reply of the expected
// type from the MAC. 0 when it is in the record before the deadline, else -1.
int AddpExchange(AddpSession& session, const AddpInterface& through, std::uint16_t expectedType,
                 const std::uint8_t mac[6], std::span<const std::uint8_t> datagram, AddpReplyRecord& record);
