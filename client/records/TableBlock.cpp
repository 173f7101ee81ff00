/*
 * Moves the hall's table description between its struct and a byte stream: four words, then 160
 * bytes carried along uninterpreted. Read and Write must keep the same field order.
 */
#include "client/records/TableBlock.h"

#include "client/records/RecordReader.h"
#include "client/records/RecordWriter.h"

TableBlock TableBlock::Read(CRecordReader& reader)
{
    TableBlock b;
    b.nTableNo = reader.ReadInt32();
    b.nHallWord4 = reader.ReadInt32();
    b.nPlayerCount = reader.ReadInt32();
    b.nLookerCount = reader.ReadInt32();
    reader.ReadBytes(b.hallData16);
    return b;
}

void TableBlock::Write(CRecordWriter& writer) const
{
    writer.WriteInt32(nTableNo);
    writer.WriteInt32(nHallWord4);
    writer.WriteInt32(nPlayerCount);
    writer.WriteInt32(nLookerCount);
    writer.WriteBytes(hallData16);
}
