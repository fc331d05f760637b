#pragma once
// The host change: when the program that hosts a running game closes (type 17) or falls silent
// (a player's type 32), every remaining player starts a candidate host filled from its own copy
// of the session, offers it to the others (type 28), answers their offers (type 27), and all
// settle on the candidate that holds the most ticks (the lowest player index among equals). The
// chosen one, held for 2000 ms and answered by every player still in the game (or held for
// 10 s), adopts itself and runs the game tick from where the old host left, publishing nothing
// into a tick a player may hold already; the others switch to it on its first tick batch or phase
// notice and stop their own candidates. Until a player follows it (sends it a status), the new
// host goes on offering itself to that player, so one whose change began late still finds it.
//
// The players' side runs on the session client's thread through client_hooks, which
// install_host_change fills; the candidate's side is TServer's state 6 (its handlers are in
// host_change.cpp as well).
//
// An offer names the player whose program sent it: it counts only when it comes from the address
// the game definition holds for that player (the candidate's socket has a port of its own, so the
// address is compared without the port). Otherwise any sender on the network could make itself
// the chosen host.
#include <array>
#include <cstdint>

#include "net/session_client.hpp"

namespace vnta {

// How long the own candidate must stay the choice before it adopts itself, and how long it waits
// at most for the answers of every player still in the game.
inline constexpr uint64_t host_choice_hold_ms = 2000;
inline constexpr uint64_t host_choice_wait_ms = 10000;

// Fills client_hooks.host_lost, host_change and host_choice (the game start calls it).
void install_host_change();

// Starts a host change (closing: the host sent its closing message).
void LoseHost(TMulti& session, bool closing);
// In a league game the result report first; then type 32 to every player's address.
void AnnounceHostLost(TMulti& session);
// The global host for a host change: any port, passive, 150 ms; false when its socket failed.
bool create_host_change_server();
// Turns the local host (still passive) into a candidate with the session's ticks and players.
void BecomeHost(TMulti& session, bool closing);

// The best candidate: of those that some player answered, the one that holds the most ticks (it
// lacks none that another candidate holds), the lowest player index among equals; -1 for none.
int32_t choose_host(const std::array<thostcandidate, 12>& candidates);
// The choice of a client tick while the host is lost.
void host_choice_tick(TMulti& session);
// A datagram of the host change while the host is lost (types 13, 16, 17, 28), and the closing
// message (17) of a running host.
void host_change_datagram(TMulti& session, const tipv4address& sender, const tmultidatagram& record);

}  // namespace vnta
