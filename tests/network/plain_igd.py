#!/usr/bin/env python3
"""plain_igd.py LAN_ADDRESS WAN_ADDRESS LEASE_FILE: a UPnP Internet Gateway
Device that tells its wan address as it is, whatever kind it is, as the
routers of many providers do; miniupnpd (up to 2.3.3) will not tell a
private or shared one. Forwards are kept as lines PROTOCOL:PORT:CLIENT in
LEASE_FILE and forward nothing: behind carrier-grade NAT none would help."""
import http.server
import re
import socket
import sys
import threading

lan, wan, lease_file = sys.argv[1], sys.argv[2], sys.argv[3]
SERVICE = "urn:schemas-upnp-org:service:WANIPConnection:1"
DEVICE = "urn:schemas-upnp-org:device:InternetGatewayDevice:1"
UUID = "uuid:5c9d6f1e-0d7a-4c1b-9e55-7a1e0c0ffee1"
forwards = {}
lock = threading.Lock()

DESCRIPTION = f"""<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
<specVersion><major>1</major><minor>0</minor></specVersion>
<device><deviceType>{DEVICE}</deviceType><friendlyName>plain IGD</friendlyName><UDN>{UUID}</UDN>
<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><UDN>{UUID}-1</UDN>
<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId><controlURL>/ctl/CmnIfCfg</controlURL>
<eventSubURL>/evt/CmnIfCfg</eventSubURL><SCPDURL>/WANCfg.xml</SCPDURL></service></serviceList>
<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><UDN>{UUID}-2</UDN>
<serviceList><service><serviceType>{SERVICE}</serviceType><serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId>
<controlURL>/ctl/IPConn</controlURL><eventSubURL>/evt/IPConn</eventSubURL><SCPDURL>/WANIPCn.xml</SCPDURL></service></serviceList>
</device></deviceList></device></deviceList></device></root>
"""


def save():
    with open(lease_file, "w") as f:
        f.writelines(f"{key}:{client}\n" for key, client in sorted(forwards.items()))


def answer(action, args):
    """The SOAP action's reply arguments, or an UPnP error code."""
    if action == "GetStatusInfo":
        return {"NewConnectionStatus": "Connected", "NewLastConnectionError": "ERROR_NONE", "NewUptime": "100"}
    if action == "GetExternalIPAddress":
        return {"NewExternalIPAddress": wan}
    key = f"{args.get('NewProtocol', '')}:{args.get('NewExternalPort', '')}"
    with lock:
        if action == "AddPortMapping":
            forwards[key] = args.get("NewInternalClient", "")
            save()
            return {}
        if action == "DeletePortMapping":
            if forwards.pop(key, None) is None:
                return 714  # NoSuchEntryInArray
            save()
            return {}
        if action == "GetGenericPortMappingEntry":
            return 713  # SpecifiedArrayIndexInvalid
    return 401  # Invalid Action


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def reply(self, code, body, kind="text/xml"):
        data = body.encode()
        self.send_response(code)
        self.send_header("Content-Type", f'{kind}; charset="utf-8"')
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.reply(200, DESCRIPTION) if self.path == "/rootDesc.xml" else self.reply(404, "")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode(errors="replace")
        action = self.headers.get("SOAPAction", "").strip('"').rpartition("#")[2]
        args = dict(re.findall(r"<(New\w+)>([^<]*)</\1>", body))
        result = answer(action, args)
        envelope = ('<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
                    's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>{}</s:Body></s:Envelope>')
        if isinstance(result, int):
            fault = ("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
                     '<UPnPError xmlns="urn:schemas-upnp-org:control-1-0">'
                     f"<errorCode>{result}</errorCode><errorDescription>refused</errorDescription>"
                     "</UPnPError></detail></s:Fault>")
            self.reply(500, envelope.format(fault))
        else:
            values = "".join(f"<{k}>{v}</{k}>" for k, v in result.items())
            self.reply(200, envelope.format(f'<u:{action}Response xmlns:u="{SERVICE}">{values}</u:{action}Response>'))

    def log_message(self, *_):
        pass


def ssdp(port):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("0.0.0.0", 1900))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                    socket.inet_aton("239.255.255.250") + socket.inet_aton(lan))
    ours = {"ssdp:all", "upnp:rootdevice", DEVICE, SERVICE}
    while True:
        data, sender = sock.recvfrom(2048)
        text = data.decode(errors="replace")
        found = re.search(r"^ST:\s*(\S+)", text, re.I | re.M)
        if not text.startswith("M-SEARCH") or not found or found.group(1) not in ours:
            continue
        st = found.group(1)
        sock.sendto((f"HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: {st}\r\nUSN: {UUID}::{st}\r\nEXT:\r\n"
                     f"SERVER: Linux UPnP/1.1 plain-igd/1\r\nLOCATION: http://{lan}:{port}/rootDesc.xml\r\n\r\n")
                    .encode(), sender)


def main():
    save()
    server = http.server.ThreadingHTTPServer((lan, 0), Handler)
    threading.Thread(target=ssdp, args=(server.server_address[1],), daemon=True).start()
    print(f"plain_igd: on http://{lan}:{server.server_address[1]}/rootDesc.xml, telling {wan}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
