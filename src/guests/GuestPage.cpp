/*
 * Builds the guest pages as whole strings. Head opens every page with its language, title and
 * inline stylesheet. UploadPage adds the form, the answer area and the inline script, and
 * StatusPage shows the state of one photo. Any text from GuestTexts or a caller passes through
 * EscapeHtml before it enters markup, and the two texts the script needs go through EscapeJson
 * into a JSON block that the script parses. The form works either way: the script posts the photo
 * as soon as one is chosen and reads a JSON reply, while without script the plain submit button
 * posts the form and the answer returns in a rendered page.
 */
#include "guests/GuestPage.h"

#include <cstdio>

namespace tesselux {

namespace {

// The phone's own fonts: nothing is fetched from outside.
constexpr std::string_view kStyle = R"css(
*{box-sizing:border-box}
html,body{margin:0;background:#12151c;color:#f4f4f6;
 font:18px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
main{max-width:32rem;margin:0 auto;padding:2.2rem 1.3rem 3rem;display:flex;flex-direction:column;
 gap:1.1rem;min-height:100vh}
h1{font-size:1.7rem;line-height:1.2;margin:0 0 .2rem}
p{margin:0}
.intro{color:#c9ccd6}
label.code{display:flex;flex-direction:column;gap:.35rem;font-size:1rem;color:#c9ccd6}
label.code input{font:inherit;font-size:1.3rem;padding:.7rem .9rem;border-radius:.7rem;
 border:2px solid #3a4050;background:#1c2029;color:#fff;letter-spacing:.08em}
.choose{display:flex;align-items:center;justify-content:center;gap:.6rem;min-height:4.6rem;
 padding:1rem 1.2rem;border-radius:1.2rem;background:#ffb400;color:#1a1200;font-weight:700;
 font-size:1.25rem;text-align:center;cursor:pointer;box-shadow:0 .4rem 1.4rem #ffb40040}
.choose svg{width:2rem;height:2rem;flex:none}
.choose input{position:absolute;width:1px;height:1px;opacity:0}
.choose.busy{opacity:.45;pointer-events:none}
#progress{display:flex;flex-direction:column;gap:.5rem}
.bar{height:.8rem;border-radius:.4rem;background:#2a2f3b;overflow:hidden}
#fill{height:100%;width:0;background:#4fd18b;transition:width .2s}
#answer{font-size:1.2rem;padding:1rem 1.1rem;border-radius:1rem;background:#1c2029}
#answer.good{background:#173a28;color:#c9f5dc}
#answer.bad{background:#4a1d1d;color:#ffd9d9}
#answer:empty{display:none}
a{color:#ffcf5c;font-size:1.15rem}
img.crop{width:100%;border-radius:1rem}
noscript button{font:inherit;padding:.8rem;border-radius:.7rem}
[hidden]{display:none!important}
)css";

// An inline SVG icon inside the choose-photo label; currentColor makes it take the label's text
// colour.
constexpr std::string_view kCamera =
    R"(<svg viewBox="0 0 24 24" aria-hidden="true"><path fill="currentColor" d="M9 3 7.2 5H4a2 )"
    R"(2 0 0 0-2 2v11a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V7a2 2 0 0 0-2-2h-3.2L15 3H9zm3 5a5 5 0 1 1 )"
    R"(0 10 5 5 0 0 1 0-10zm0 2a3 3 0 1 0 0 6 3 3 0 0 0 0-6z"/></svg>)";

// Sends the chosen photo at once, shows the progress and then the answer;
// the server's sentence is shown as it stands, in the phone's language.
constexpr std::string_view kScript = R"js(
(function(){
 var texts=JSON.parse(document.getElementById('texts').textContent);
 var form=document.getElementById('send'),photo=document.getElementById('photo');
 var choose=document.getElementById('choose'),progress=document.getElementById('progress');
 var fill=document.getElementById('fill'),answer=document.getElementById('answer');
 var status=document.getElementById('status'),code=document.getElementById('code');
 if(code){code.value=localStorage.getItem('eventCode')||code.value;}
 function tell(text,good){answer.textContent=text;answer.className=good?'good':'bad';}
 photo.addEventListener('change',function(){
  if(!photo.files.length){return;}
  var data=new FormData();
  data.append('photo',photo.files[0]);
  if(code){data.append('code',code.value.trim());localStorage.setItem('eventCode',code.value.trim());}
  var request=new XMLHttpRequest();
  request.open('POST','/upload');
  request.setRequestHeader('Accept','application/json');
  request.upload.onprogress=function(e){if(e.lengthComputable){fill.style.width=(100*e.loaded/e.total)+'%';}};
  request.onload=function(){
   var reply={};
   try{reply=JSON.parse(request.responseText);}catch(e){}
   if(request.status===201){
    tell(reply.message||texts.thanks,true);
    status.href=reply.status;status.hidden=false;
   }else{
    tell(reply.error||texts.notSent,false);
   }
   done();
  };
  request.onerror=request.ontimeout=function(){tell(texts.notSent,false);done();};
  function done(){progress.hidden=true;choose.classList.remove('busy');photo.value='';}
  answer.textContent='';status.hidden=true;fill.style.width='0';
  progress.hidden=false;choose.classList.add('busy');
  request.send(data);
 });
 var plain=document.getElementById('plain');if(plain){plain.hidden=true;}
})();
)js";

// Writes the document up to and including the page heading; callers append the body content and
// close main, body and html themselves. extraHead is inserted without escaping, so it must be
// fixed markup. texts.code goes into the lang attribute as it stands.
std::string Head(const GuestTexts& texts, std::string_view extraHead = {}) {
    std::string page = "<!doctype html>\n<html lang=\"";
    page += texts.code;
    page +=
        "\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        "<title>";
    page += EscapeHtml(texts.title);
    page += "</title>";
    page += extraHead;
    page += "<style>";
    page += kStyle;
    page += "</style></head><body><main><h1>";
    page += EscapeHtml(texts.title);
    page += "</h1>";
    return page;
}

}  // namespace

// Replaces the five characters that have meaning in HTML text and attribute values; every other
// byte, including multi-byte UTF-8, is copied unchanged. Example: a "b" & <c> becomes a
// &quot;b&quot; &amp; &lt;c&gt;.
std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string EscapeJson(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '"':
                escaped += "\\\"";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            // Inside a script element "</" would end it.
            case '<':
                escaped += "\\u003c";
                break;
            case '>':
                escaped += "\\u003e";
                break;
            case '&':
                escaped += "\\u0026";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
                    escaped += code;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

std::string UploadPage(const GuestTexts& texts, bool askCode, std::string_view answer,
                       std::string_view statusLink) {
    std::string page = Head(texts);
    page += "<p class=\"intro\">" + EscapeHtml(texts.intro) + "</p>";
    page +=
        "<form id=\"send\" method=\"post\" action=\"/upload\" "
        "enctype=\"multipart/form-data\">";
    if (askCode) {
        page += "<label class=\"code\">" + EscapeHtml(texts.eventCode) +
                "<input id=\"code\" name=\"code\" autocomplete=\"off\" autocapitalize=\"off\" "
                "spellcheck=\"false\" maxlength=\"64\"></label>";
    }
    page += "<label class=\"choose\" id=\"choose\">";
    page += kCamera;
    page += "<span>" + EscapeHtml(texts.choose) +
            "</span><input type=\"file\" id=\"photo\" name=\"photo\" "
            "accept=\"image/jpeg,image/png,image/*\"></label>"
            "<button id=\"plain\" type=\"submit\">&#10148;</button></form>"
            "<div id=\"progress\" hidden><div class=\"bar\"><div id=\"fill\"></div></div><p>" +
            EscapeHtml(texts.sending) + "</p></div>";
    // The caller passes a status link only for a photo that was taken, so the link's presence
    // alone decides the answer's colour and whether the link is shown.
    const bool taken = !statusLink.empty();
    // An empty answer leaves the paragraph empty, and the #answer:empty rule then hides it.
    page += "<p id=\"answer\" role=\"status\" class=\"" + std::string(taken ? "good" : "bad") +
            "\">" + EscapeHtml(answer) + "</p>";
    page += "<a id=\"status\" href=\"" + EscapeHtml(statusLink) + "\"" + (taken ? "" : " hidden") +
            ">" + EscapeHtml(texts.whereIsMyPhoto) + "</a>";
    // The script needs only these two texts, as its own messages for when the server's JSON reply
    // has no message or error, or the request fails.
    page += "<script type=\"application/json\" id=\"texts\">{\"thanks\":\"" +
            EscapeJson(texts.thanks) + "\",\"notSent\":\"" + EscapeJson(texts.notSent) +
            "\"}</script><script>";
    // The script finds its elements by id, so the ids written above must match it. The code field
    // is optional and is handled when absent. The script also hides the plain submit button, which
    // stays visible only without script.
    page += kScript;
    page += "</script></main></body></html>\n";
    return page;
}

// No status means the photo is unknown. A placed photo's sentence gets its tile label in place of
// {LABEL}. Waiting, like any state not listed in the switch, falls through to the waiting
// sentence.
std::string StatusSentence(const GuestTexts& texts, const std::optional<PhotoStatus>& status) {
    if (!status) {
        return texts.unknown;
    }
    switch (status->state) {
        case PhotoStatus::State::Placed:
            return Fill(texts.placed, "LABEL", status->label);
        case PhotoStatus::State::Declined:
            return texts.declined;
        case PhotoStatus::State::Waiting:
            break;
    }
    return texts.waiting;
}

std::string StatusPage(const GuestTexts& texts, const std::optional<PhotoStatus>& status,
                       std::string_view cropLink) {
    const bool waiting = status && status->state == PhotoStatus::State::Waiting;
    // A waiting photo's page looks again by itself until it has landed.
    std::string page = Head(texts, waiting ? "<meta http-equiv=\"refresh\" content=\"10\">" : "");
    // Only a placed photo gets the good colour; waiting, declined and unknown all use the plain
    // style.
    const bool placed = status && status->state == PhotoStatus::State::Placed;
    page += "<p id=\"answer\" role=\"status\" class=\"" + std::string(placed ? "good" : "") +
            "\">" + EscapeHtml(StatusSentence(texts, status)) + "</p>";
    // The picture appears only when a crop exists for a placed photo; the page only links to it
    // through cropLink and never embeds the crop's bytes.
    if (placed && !status->cropJpeg.empty()) {
        page += "<img class=\"crop\" alt=\"" + EscapeHtml(status->label) + "\" src=\"" +
                EscapeHtml(cropLink) + "\">";
    }
    // Every status page ends with a link back to the upload page at the root.
    page += "<a href=\"/\">" + EscapeHtml(texts.another) + "</a></main></body></html>\n";
    return page;
}

}  // namespace tesselux
