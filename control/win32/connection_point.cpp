#include "control/win32/connection_point.h"

#include <atomic>
#include <memory>
#include <new>

#include "control/win32/module.h"

namespace qz::win32 {

// --- Enumerators ---------------------------------------------------------------

namespace {

// One snapshot enumerator: Item is what Next hands out (an interface
// pointer, or CONNECTDATA), held as Held with its own reference.
template <class IEnum, class Item>
class SnapshotEnum final : public IEnum {
 public:
  struct Held {
    ComPtr<IUnknown> unk;
    Item item;
  };
  SnapshotEnum(std::shared_ptr<const std::vector<Held>> items, size_t pos)
      : items_(std::move(items)), pos_(pos) {
    ObjectCreated();
  }
  ~SnapshotEnum() { ObjectDestroyed(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(IEnum)) {
      *ppv = static_cast<IEnum*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && pos_ < items_->size()) {
      const Held& h = (*items_)[pos_++];
      out[n] = h.item;
      h.unk->AddRef();  // the caller owns one reference per item
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    size_t left = items_->size() - pos_;
    if (count > left) {
      pos_ = items_->size();
      return S_FALSE;
    }
    pos_ += count;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    pos_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnum** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) SnapshotEnum(items_, pos_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::atomic<ULONG> refs_{1};
  std::shared_ptr<const std::vector<Held>> items_;
  size_t pos_;
};

using PointEnum = SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*>;
using ConnectionEnum = SnapshotEnum<IEnumConnections, CONNECTDATA>;

}  // namespace

HRESULT MakeConnectionPointEnum(const std::vector<ComPtr<IConnectionPoint>>& points,
                                IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    auto items = std::make_shared<std::vector<PointEnum::Held>>();
    for (const auto& p : points) items->push_back({ComPtr<IUnknown>(p.Get()), p.Get()});
    *out = new (std::nothrow) PointEnum(std::move(items), 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT MakeConnectionEnum(const std::vector<CONNECTDATA>& connections, IEnumConnections** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    auto items = std::make_shared<std::vector<ConnectionEnum::Held>>();
    for (const auto& c : connections) items->push_back({ComPtr<IUnknown>(c.pUnk), c});
    *out = new (std::nothrow) ConnectionEnum(std::move(items), 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return *out ? S_OK : E_OUTOFMEMORY;
}

// --- ConnectionPoint ---------------------------------------------------------

ConnectionPoint::ConnectionPoint(IUnknown* owner, IConnectionPointContainer* container, REFIID iid,
                                 bool acceptDispatch, std::function<void()> changed)
    : owner_(owner),
      container_(container),
      iid_(iid),
      acceptDispatch_(acceptDispatch),
      changed_(std::move(changed)) {}

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (!out) return E_POINTER;
  *out = container_;
  container_->AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie) *cookie = 0;
  if (!sink || !cookie) return E_POINTER;
  ComPtr<IUnknown> typed;
  if (FAILED(sink->QueryInterface(iid_, typed.PutVoid()))) {
    if (!acceptDispatch_ || FAILED(sink->QueryInterface(IID_IDispatch, typed.PutVoid()))) {
      return CONNECT_E_CANNOTCONNECT;
    }
  }
  try {
    connections_.push_back({nextCookie_, std::move(typed)});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  *cookie = nextCookie_++;
  if (nextCookie_ == 0) nextCookie_ = 1;
  if (changed_) changed_();
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->cookie == cookie) {
      ComPtr<IUnknown> keep = std::move(it->sink);  // released after the list is consistent
      connections_.erase(it);
      if (changed_) changed_();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** out) {
  std::vector<CONNECTDATA> data;
  try {
    for (const auto& c : connections_) data.push_back({c.sink.Get(), c.cookie});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return MakeConnectionEnum(data, out);
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::Sinks() const {
  std::vector<ComPtr<IUnknown>> sinks;
  for (const auto& c : connections_) sinks.push_back(c.sink);
  return sinks;
}

void ConnectionPoint::Clear() {
  std::vector<Connection> old;
  old.swap(connections_);
}

}  // namespace qz::win32
