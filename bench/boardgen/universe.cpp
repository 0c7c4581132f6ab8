/*
 * Builds the made-up world that the log writers draw from: networks, their message areas, the
 * nodes that call and the links between them. Everything comes from one random stream in a fixed
 * order, so an added, removed or moved draw changes all that follows it. Entries refer to each
 * other by index into the vectors of Universe, which means those vectors must not be reordered
 * once filled. Networks come first, since echoes and nodes are made per network, and links come
 * last because they need both.
 */
#include "universe.h"

#include <set>

namespace boardgen {
namespace {

const std::vector<std::string> kTopics = {
    "LINUX",     "AMIGA",    "ATARI",      "C64",         "CPM",     "DOS",        "WINDOWS",
    "MAC",       "OS2",      "UNIX",       "BSD",         "PYTHON",  "RUST",       "PASCAL",
    "ASSEMBLY",  "BASIC",    "HAM",        "ELECTRONICS", "SCIENCE", "SPACE",      "PHYSICS",
    "ASTRONOMY", "HISTORY",  "GENEALOGY",  "COOKING",     "BEER",    "WINE",       "COFFEE",
    "GARDEN",    "PETS",     "DOGS",       "CATS",        "BIRDS",   "FISHING",    "CAMPING",
    "HIKING",    "CYCLING",  "SAILING",    "TRAINS",      "CARS",    "MOTORBIKES", "AVIATION",
    "MILITARY",  "POLITICS", "PHILOSOPHY", "BOOKS",       "WRITING", "POETRY",     "MOVIES",
    "MUSIC",     "JAZZ",     "METAL",      "GAMES",       "DOORS",   "RPG",        "CHESS",
    "TRIVIA",    "PUZZLES",  "JOKES",      "HUMOR",       "STAMPS",  "COINS",      "ANTIQUES",
    "WOODWORK",  "KNITTING", "PHOTO",      "ART",         "HEALTH",  "FITNESS",    "LAW",
    "MONEY",     "JOBS",     "WEATHER",    "NEWS",        "SPORTS",  "HOCKEY",     "SOCCER",
    "TECH",      "SECURITY", "NETWORKS",   "INTERNET",    "BBS",     "SYSOP",      "RETRO",
    "MEDIEVAL",  "MATH",     "ENGLISH",    "PROGRAMMING", "MODEMS",  "PRINTERS",   "RADIO"};
// The empty suffix appears three times, so three names in ten stay plain.
const std::vector<std::string> kSuffixes = {"",       "",         "",     "_TALK", "_HELP",
                                            "_FILES", "_ARCHIVE", "_ADS", "_CHAT", "_DEV"};
// The trailing dot belongs to the prefix, since a topic is appended directly.
const std::vector<std::string> kRegions = {"GER.", "IT.", "NL.",  "RU.",
                                           "FR.",  "UK.", "AUS.", "ZA."};
const std::vector<std::string> kAdjectives = {
    "Quiet",  "Static", "Iron",   "Crimson", "Silver", "Amber",  "Electric", "Frozen", "Hidden",
    "Lonely", "Rusty",  "Golden", "Neon",    "Sunken", "Cosmic", "Broken",   "Wild",   "Blue"};
const std::vector<std::string> kPlaces = {"Harbor", "Depot",   "Fortress", "Archive", "Lighthouse",
                                          "Oasis",  "Citadel", "Workshop", "Outpost", "Realm",
                                          "Vault",  "Mill",    "Cavern",   "Station", "Bunker"};
// Repeated and empty entries set the odds: two in six end in " BBS" and one in six has no ending.
const std::vector<std::string> kEndings = {" BBS", " BBS", " Online", "", " Systems", " BBS II"};
const std::vector<std::string> kFirst = {"Walt",  "Linda",  "Hans", "Gwen",  "Piet",  "Yuri",
                                         "Zoe",   "Ingrid", "Carl", "Helen", "Ulf",   "Tina",
                                         "Marek", "Nigel",  "Vera", "Ed",    "Fiona", "Jurgen"};
const std::vector<std::string> kLast = {"Hollis", "Dekker", "Anders", "Ivers", "Ferris", "Zeller",
                                        "Novak",  "Lowe",   "Vance",  "Kerr",  "Schulz", "Tran",
                                        "Pruitt", "Moreau", "Ueda",   "Baker", "Pike",   "Sutter"};
const std::vector<std::string> kCities = {
    "Raleigh, NC", "Halifax, NS", "Leipzig, DE", "Cape Town, ZA",  "Sao Paulo, BR", "Denver, CO",
    "Duluth, MN",  "Taipei, TW",  "Turin, IT",   "Montevideo, UY", "Portland, OR",  "Aarhus, DK",
    "Osaka, JP",   "Graz, AT",    "Hobart, AU",  "Dublin, IE",     "Ghent, BE",     "Perth, AU"};
const std::vector<std::string> kTlds = {".com", ".net",   ".org",    ".nl", ".de",   ".se",
                                        ".fi",  ".co.uk", ".com.au", ".ru", ".info", ".ca"};
const std::vector<std::string> kFlags = {"CM,XA,IBN", "CM,IBN,IFC",    "XA,IBN,INA,IVM",
                                         "IBN",       "CM,MO,IBN,ITN", "CM,IBN:24555"};
// The order matters: nodes pick from this list with falling weights, so entries near the top turn
// up most. Moving a line changes how common that mailer is.
const std::vector<std::string> kMailers = {"Tidewire/3.2 (Linux) binkp/1.1",
                                           "Tidewire/3.2 (Win32) binkp/1.1",
                                           "Tidewire/3.1 (Linux) binkp/1.1",
                                           "Marlin/1.9.4/Linux binkp/1.1",
                                           "Marlin/1.9.4/FreeBSD binkp/1.1",
                                           "Marlin/1.9.2/Win64 binkp/1.1",
                                           "Kestrel/0.7.1 binkp/1.0",
                                           "Kestrel/0.8.0 binkp/1.1",
                                           "Lanternd/2.05 [OS2] binkp/1.0",
                                           "Lanternd/2.06 [DOS/DPMI] binkp/1.0",
                                           "PostHorn/4.1,binkp/1.1,ph-bbs2.7/Linux",
                                           "PostHorn/4.1,binkp/1.1,ph-bbs2.7/Win32",
                                           "PostHorn/4.0,binkp/1.1,ph-bbs2.6b/Win32",
                                           "Wyvern/12.3 (Raspberry Pi/32) binkp/1.0",
                                           "Wyvern/12.3 (Linux/64) binkp/1.0",
                                           "Wyvern/12.2 (Windows/64) binkp/1.0",
                                           "CopperLine/5.0.2 binkp/1.1",
                                           "CopperLine/5.1.0 binkp/1.1",
                                           "Otter/2.2 (macOS) binkp/1.1",
                                           "Otter/2.1 (Linux aarch64) binkp/1.1",
                                           "Gannet/0.9.9 (linux/amd64) binkp/1.1",
                                           "Gannet/1.0.0 (windows/amd64) binkp/1.1",
                                           "Gannet/1.0.0 (linux/arm64) binkp/1.1",
                                           "Starling/7.77/Win32 binkp/1.1",
                                           "Starling/7.80/Linux binkp/1.1",
                                           "Heron/3.14.15 binkp/1.1",
                                           "Puffin/1.2.0 (ESP32) binkp/1.0",
                                           "Quill/6.02/11.03.2022/Win64 binkp/1.1",
                                           "Quill/6.01/01.09.2020/Win32 binkp/1.1",
                                           "Barnacle/0.4.2 (Linux) binkp/1.1",
                                           "Plover/2.9/NetBSD binkp/1.1",
                                           "Plover/2.9/OpenBSD binkp/1.1",
                                           "Tern/1.1 (Haiku) binkp/1.0",
                                           "Skua/3.3.3 binkp/1.1",
                                           "Cormorant/2.0 [Amiga] binkp/1.0",
                                           "Osprey/5.5 (Win32) binkp/1.0",
                                           "Osprey/5.6 (Linux) binkp/1.1",
                                           "Grebe/0.1.7/Linux binkp/1.1",
                                           "Merlin-Mail/1.0 binkp/1.1",
                                           "Bittern/4.4.4 (OS/2 Warp) binkp/1.0"};

// Networks the nodes also belong to, though the hub does not: they appear
// only in announced address lists. One name is longer than 8 characters.
struct OtherNet {
  const char* domain;
  int zone;
};
const OtherNet kOtherNets[] = {
    {"coralnet", 46},  {"driftnet", 57},  {"orbnet", 99}, {"tinynet", 618},  {"ferronet", 720},
    {"zebranet", 909}, {"amigaland", 39}, {"sfnet", 255}, {"micronet", 118}, {"quillnet", 314}};

// Gives the zone:net/node form, as in 1:229/426, without a domain; callers add "@domain" where
// they need it.
std::string Address(int zone, int net, int node) {
  return std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
}

// The order is relied on elsewhere: index 0 gets the special cases for echo names and net numbers,
// and the per_network tables below are matched to it by position. A network added here needs an
// entry in both tables.
void MakeNetworks(Universe& u) {
  u.networks = {{"fidonet", {1, 2, 3, 4}, "", "1:229/426"},
                {"fsxnet", {21}, "FSX_", "21:1/101"},
                {"hobbynet", {777}, "HBN_", "777:1/5"},
                {"tqwnet", {1337}, "TQW_", "1337:3/105"},
                {"araknet", {10}, "ARK_", "10:1/2"}};
}

std::string EchoName(Rng& rng, const Network& net, bool first_network) {
  // A quarter of the names tried for the first network are regional, such as GER.LINUX, and take
  // no suffix. The rest follow the common pattern, such as FSX_LINUX_HELP for a network with the
  // prefix FSX_.
  if (first_network && rng.Chance(0.25)) return rng.Pick(kRegions) + rng.Pick(kTopics);
  return net.echo_prefix + rng.Pick(kTopics) + rng.Pick(kSuffixes);
}

void MakeEchoes(Universe& u, Rng& rng) {
  // Echoes wanted per network, 500 in all, in the order of u.networks.
  const int per_network[] = {230, 70, 70, 65, 65};
  std::set<std::string> seen;
  u.echoes_of.resize(u.networks.size());
  for (size_t n = 0; n < u.networks.size(); ++n) {
    // Runs until the quota is met, so a quota must stay below the number of distinct names. A
    // prefixed network has 91 topics times 8 different suffixes, or 728 names, well above 70.
    while (u.echoes_of[n].size() < static_cast<size_t>(per_network[n])) {
      std::string name = EchoName(rng, u.networks[n], n == 0);
      // A repeated name is dropped and drawn again; the set spans all networks, so echo names are
      // unique across the board.
      if (!seen.insert(name).second) continue;
      // Taken before the push, the size is the index the new echo is about to get.
      u.echoes_of[n].push_back(static_cast<int>(u.echoes.size()));
      u.echoes.push_back({name, static_cast<int>(n), {}});
    }
    // One weighting per network, over positions in echoes_of rather than over echo indexes. It is
    // added in step with the networks, so both share the same index.
    u.echo_popularity.emplace_back(u.echoes_of[n].size(), 1.1);
  }
}

// Returns the node's own address followed by up to five more, separated by spaces. The node's
// network and address must already be set. Extra addresses go into seen, the same set that guards
// main addresses, so one announced here is not handed to a later node.
std::string Announced(Rng& rng, const Universe& u, const Node& node, std::set<std::string>& seen) {
  std::string adr = node.address + "@" + u.networks[node.network].domain;
  int extra = rng.Chance(0.25) ? 0 : rng.Between(1, 5);
  for (int k = 0; k < extra; ++k) {
    std::string domain;
    int zone;
    // Two extras in five come from the hub's own networks, the others from networks the hub does
    // not belong to.
    if (rng.Chance(0.4)) {
      const Network& net = rng.Pick(u.networks);
      domain = net.domain;
      zone = rng.Pick(net.zones);
    } else {
      const OtherNet& other = kOtherNets[rng.Below(std::size(kOtherNets))];
      domain = other.domain;
      zone = other.zone;
    }
    std::string address = Address(zone, rng.Between(1, 5), rng.Between(1, 999));
    // A few addresses get a point number, as in 21:1/101.7.
    if (rng.Chance(0.03)) address.append(".").append(std::to_string(rng.Between(1, 20)));
    // A duplicate is skipped without a new draw, so a node may announce fewer extras than were
    // chosen.
    if (!seen.insert(address + "@" + domain).second) continue;
    adr += " " + address + "@" + domain;
  }
  return adr;
}

std::string HostName(Rng& rng) {
  std::string adjective = rng.Pick(kAdjectives), place = rng.Pick(kPlaces);
  // Six hosts in ten have no prefix; the others split evenly between the two.
  std::string host = (rng.Chance(0.4) ? (rng.Chance(0.5) ? "bbs." : "ftn.") : "");
  // Setting bit 0x20 lowers the ASCII capitals, so Quiet and Harbor become quietharbor. The word
  // lists must hold letters only for this to work. Host names may repeat between nodes.
  for (char c : adjective + place) host.push_back(static_cast<char>(c | 0x20));
  return host + rng.Pick(kTlds);
}

void MakeNodes(Universe& u, Rng& rng) {
  // Nodes wanted per network, 300 in all, in the order of u.networks.
  const int per_network[] = {150, 40, 35, 35, 40};
  // With exponent 0.9 the second mailer has about 0.54 times the weight of the first.
  Zipf mailer_choice(kMailers.size(), 0.9);
  std::set<std::string> seen;
  u.nodes_of.resize(u.networks.size());
  for (size_t n = 0; n < u.networks.size(); ++n) {
    const Network& net = u.networks[n];
    while (u.nodes_of[n].size() < static_cast<size_t>(per_network[n])) {
      bool fido = n == 0;
      std::string address =
          Address(rng.Pick(net.zones), fido ? rng.Between(100, 5000) : rng.Between(1, 5),
                  rng.Between(1, 999));
      if (!seen.insert(address + "@" + net.domain).second) continue;
      Node node;
      node.network = static_cast<int>(n);
      node.address = address;
      // Called after network and address are set, because it reads both.
      node.announced = Announced(rng, u, node, seen);
      node.host = HostName(rng);
      node.system = rng.Pick(kAdjectives) + " " + rng.Pick(kPlaces) + rng.Pick(kEndings);
      node.sysop = rng.Pick(kFirst) + " " + rng.Pick(kLast);
      node.location = rng.Pick(kCities);
      node.flags = rng.Chance(0.5) ? rng.Pick(kFlags) : "";
      node.mailer = kMailers[mailer_choice.Draw(rng)];
      node.secure = !rng.Chance(0.04);
      // The index must be taken before the push, while the size still equals the new node's
      // position.
      u.nodes_of[n].push_back(static_cast<int>(u.nodes.size()));
      u.nodes.push_back(std::move(node));
    }
  }
  // Built once all nodes exist, as it needs their final number. Weights fall with the index over
  // all networks together, so the first network's nodes, which were added first, are the busiest
  // callers: index 0 weighs 1 and index 1 about 0.57.
  u.caller = Zipf(u.nodes.size(), 0.8);
}

// Each echo is exported to a few nodes of its network.
void LinkEchoes(Universe& u, Rng& rng) {
  for (Echo& echo : u.echoes) {
    // Links stay within the echo's own network, and the pool must not be empty, so nodes have to
    // be made first.
    const std::vector<int>& pool = u.nodes_of[echo.network];
    int links = rng.Between(2, 8);
    // Draws may repeat, so an echo can list a node twice and reach fewer different nodes than
    // links says.
    for (int k = 0; k < links; ++k) echo.links.push_back(rng.Pick(pool));
  }
}

}  // namespace

std::string RandomIp(Rng& rng) {
  // These three blocks are reserved for documentation, so no generated caller carries the address
  // of a real host. The last part runs from 1 to 254, which leaves out the network and broadcast
  // addresses.
  static const char* kRanges[] = {"192.0.2.", "198.51.100.", "203.0.113."};
  return kRanges[rng.Below(3)] + std::to_string(rng.Between(1, 254));
}

// All helpers share rng and run in order of need: echoes and nodes read the networks, and links
// read both echoes and nodes.
Universe MakeUniverse(Rng& rng) {
  Universe u;
  u.bbs_name = "Rusty Lantern Hub";
  u.sysop = "Marta Quill";
  MakeNetworks(u);
  MakeEchoes(u, rng);
  MakeNodes(u, rng);
  LinkEchoes(u, rng);
  // The mixed case is kept in the log text, while the QWK writer lowers it for host names.
  u.qwk_networks = {"DRIFTNET", "CoveNet", "ECHOWAVE", "TideNet", "MESHLINK", "quarknet"};
  // Takes the eighth echo of the first network and the fourth of the second, so the excluded names
  // exist on this board. The quotas in MakeEchoes must leave at least that many.
  u.exclude_echoes = {u.echoes[u.echoes_of[0][7]].name, u.echoes[u.echoes_of[1][3]].name};
  // Must match a domain in MakeNetworks to name one of the hub's networks.
  u.exclude_networks = {"araknet"};
  // Forty draws with repeats allowed: a node drawn twice is polled twice as often, and fewer than
  // forty different nodes may be polled.
  for (int k = 0; k < 40; ++k)
    u.polled.push_back(static_cast<int>(rng.Below(static_cast<uint32_t>(u.nodes.size()))));
  return u;
}

}  // namespace boardgen
