// The ids a read campaign's persons, cities, world armies and nations hold, checked against what the
// campaign holds.
//
// A record stores its links to other objects as ids. The link fix-up turns the ones it knows into
// pointers, but many ids stay ids and are looked up later, by the rules (a person's nation, spouse,
// superior, world army, home city and travel destination; a nation's capital and target cities; a world
// army's target army and city). An id that names nothing of the campaign would load and break later
// (a write, read, write that differs; a rule that finds no nation). So after the fix-up each such id
// either names an object of the campaign or is the record's "none" (-1): one that names nothing is
// repaired to what the record's rules give it, with a log line naming the object, the field and the
// value.
#pragma once

class CCampaignData;

// Repairs every id of the campaign's persons, nations and world armies that names nothing of the
// campaign: a person's nation becomes his base city's owner (none without one), every other id
// becomes -1 (none). A person's father and mother ids are left alone (parents who died have left the
// campaign; the ids stay as family history). Returns the number of repairs; each is logged at the
// warning level.
int CAMPAIGN_RepairLoadedIds(CCampaignData& campaign);
