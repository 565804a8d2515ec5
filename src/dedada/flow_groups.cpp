#include "dedada/flow_groups.h"

#include <deque>
#include <mutex>

#include "dedada/journal_entry.h"

namespace zyne::dedada {

namespace {

struct Flow {
  std::string group;
  std::string name;
  HeldPriors priors;
};

struct Flows {
  std::mutex mutex;
  std::deque<Flow> running;  // oldest first
};

Flows& flows() {
  static Flows all;
  return all;
}

Flow* find(std::deque<Flow>& running, std::string_view group) {
  for (Flow& flow : running) {
    if (flow.group == group) {
      return &flow;
    }
  }
  return nullptr;
}

}  // namespace

std::string hold_flow(std::string_view flow) {
  Flows& all = flows();
  const std::lock_guard lock(all.mutex);
  std::string group = new_entry_id();
  all.running.push_back(Flow{group, std::string(flow), {}});
  while (all.running.size() > kHeldFlows) {
    all.running.pop_front();
  }
  return group;
}

void hold_priors(std::string_view group, HeldPriors priors) {
  Flows& all = flows();
  const std::lock_guard lock(all.mutex);
  if (Flow* flow = find(all.running, group)) {
    flow->priors.merge(priors);
  }
}

bool holds_prior(std::string_view group, std::string_view id) {
  Flows& all = flows();
  const std::lock_guard lock(all.mutex);
  const Flow* flow = find(all.running, group);
  return flow != nullptr && flow->priors.contains(id);
}

void forget_flow(std::string_view group) {
  Flows& all = flows();
  const std::lock_guard lock(all.mutex);
  std::erase_if(all.running, [&](const Flow& flow) { return flow.group == group; });
}

std::optional<std::string> flow_name(std::string_view group) {
  Flows& all = flows();
  const std::lock_guard lock(all.mutex);
  const Flow* flow = find(all.running, group);
  return flow == nullptr ? std::nullopt : std::optional<std::string>(flow->name);
}

std::optional<std::optional<PriorState>> take_held_prior(std::string_view group,
                                                         std::string_view id) {
  Flows& all = flows();
  const std::lock_guard lock(all.mutex);
  Flow* flow = find(all.running, group);
  if (flow == nullptr) {
    return std::nullopt;
  }
  const auto held = flow->priors.find(id);
  if (held == flow->priors.end()) {
    return std::nullopt;
  }
  std::optional<PriorState> prior = std::move(held->second);
  flow->priors.erase(held);
  return prior;
}

bool is_group_id(std::string_view text) {
  // Groups are named with entry ids.
  return is_entry_id(text);
}

}  // namespace zyne::dedada
