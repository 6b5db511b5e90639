#include "features/knowledge_base/domain/document/text_mark.h"

Json textMarkToJson(const TextMark &mark) {
    Json json = Json::object();
    json["start"] = mark.start;
    json["end"] = mark.end;
    json["type"] = json_text::toUtf8(enumName(mark.type));
    if (mark.href) json["href"] = json_text::string(*mark.href);
    return json;
}
