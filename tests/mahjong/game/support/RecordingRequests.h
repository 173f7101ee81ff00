// The mahjong requests a test hands the game object (through its
// SceneContext): each request is written down, in order, into the list the
// test reads, by the label the test gave it or else by its own name, and
// answers what the test set (sent, no reply), so that the game object's own
// senders run and only the connection is faked.
#pragma once

#include "mahjong/requests/MahjongRequests.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scene_testing {

class RecordingRequests : public MahjongRequests {
public:
    // The list the requests are written into: the fake's own unless the test
    // gives one it shares with other records.
    explicit RecordingRequests(std::vector<std::string>* into = nullptr)
        : m_into(into ? into : &requests)
    {
    }

    std::vector<std::string> requests;
    // The names a test writes its requests under (RequestCatchNoWait: "catch").
    std::map<std::string, std::string> labels;
    // The presence values reported, in order.
    std::vector<std::int32_t> presence;
    // What every request answers.
    RequestResult answer { true, false, 0 };

    RequestResult RequestKanPaiAsk(std::string*) override { return Note("RequestKanPaiAsk"); }
    RequestResult RequestKanPaiPermit(std::int32_t, int, std::string*) override { return Note("RequestKanPaiPermit"); }
    RequestResult RequestPass(const mjwire::PassBody&, std::string*) override { return Note("RequestPass"); }
    RequestResult RequestHu(const mjwire::HuBody&, std::string*) override { return Note("RequestHu"); }
    RequestResult RequestGangExecute(int, const mjwire::ClaimBody&, mjwire::ReplyBlock&, std::string*) override
    {
        return Note("RequestGangExecute");
    }
    RequestResult RequestPengExecute(const mjwire::ClaimBody&, std::string*) override
    {
        return Note("RequestPengExecute");
    }
    RequestResult RequestChiExecute(const mjwire::ClaimBody&, std::string*) override
    {
        return Note("RequestChiExecute");
    }
    RequestResult RequestChiAnnounce(const mjwire::ClaimBody&, std::string*) override
    {
        return Note("RequestChiAnnounce");
    }
    RequestResult RequestPengAnnounce(const mjwire::ClaimBody&, std::string*) override
    {
        return Note("RequestPengAnnounce");
    }
    RequestResult RequestGangAnnounce(const mjwire::ClaimBody&, mjwire::GangReplyBlock&, std::string*) override
    {
        return Note("RequestGangAnnounce");
    }
    RequestResult RequestThrowEcho(Body, std::string*) override { return Note("RequestThrowEcho"); }
    RequestResult RequestThrowWait(Body, std::string*) override { return Note("RequestThrowWait"); }
    RequestResult RequestThrowNoWait(Body, std::string*) override { return Note("RequestThrowNoWait"); }
    RequestResult RequestCatch(const mjwire::CatchBody&, mjwire::ReplyBlock&, std::string*) override
    {
        return Note("RequestCatch");
    }
    RequestResult RequestCatchNoWait(const mjwire::CatchBody&, std::string*) override
    {
        return Note("RequestCatchNoWait");
    }
    RequestResult RequestFlower(const mjwire::FlowerBody&, mjwire::ReplyBlock&, std::string*) override
    {
        return Note("RequestFlower");
    }
    RequestResult ReportNetBroken(std::string*) override { return Note("ReportNetBroken"); }
    RequestResult ReportPresence(std::int32_t value, std::string*) override
    {
        presence.push_back(value);
        return Note("ReportPresence");
    }
    RequestResult RequestSpare(std::string*) override { return Note("RequestSpare"); }

private:
    RequestResult Note(const char* name)
    {
        const auto label = labels.find(name);
        m_into->push_back(label != labels.end() ? label->second : name);
        return answer;
    }

    std::vector<std::string>* m_into;
};

} // namespace scene_testing
