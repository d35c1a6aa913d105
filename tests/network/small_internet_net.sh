# shellcheck shell=bash
# Sourced by small_internet.sh: a small internet in network namespaces of
# this run's own (names start with $prefix), with no link to the machine's
# own network.
#
#   inet   the internet: routes 11.1.0.0/24 (home A), 11.2.0.0/24 (home B)
#          and 11.3.0.0/24 (the ISP of home C); a STUN server on 11.0.0.1
#   ra pa  home A: router (wan 11.1.0.2) and player 192.168.1.10
#   rb pb  home B: router (wan 11.2.0.2, a new random source port for
#          every new flow) and player 192.168.2.10
#   isp    home C's ISP: masquerades 100.64.7.0/24 behind 11.3.0.2
#   rc pc  home C: router (wan 100.64.7.2) and player 192.168.3.10
#
# Needs: prefix, work (a folder of the run's own). Sets: netns (the names).
# What runs in the background is started by `ip netns exec` itself, not
# through in_ns, so that $! is the program's own pid.

netns=()
inet_a=11.1.0.2 inet_b=11.2.0.2 inet_isp=11.3.0.2 cgnat_c=100.64.7.2 stun_ip=11.0.0.1
lan_a=192.168.1 lan_b=192.168.2 lan_c=192.168.3

in_ns() {
    local name=$1
    shift
    ip netns exec "$prefix$name" "$@"
}

# link_ns NS1 IF1 NS2 IF2: a veth pair between two namespaces.
link_ns() {
    ip -n "$prefix$1" link add name "$2" type veth peer name "$4" netns "$prefix$3"
}

add_ns() {
    ip netns add "$prefix$1"
    netns+=("$prefix$1")
    ip -n "$prefix$1" link set lo up
}

# Sets why_not to why namespaces with links between them cannot be made
# here, or to nothing.
why_not=
check_internet() {
    [[ $(id -u) -eq 0 ]] || { why_not="not root: network namespaces need it"; return; }
    local tool
    for tool in ip nft conntrack miniupnpd turnserver upnpc natpmpc python3; do
        command -v "$tool" >/dev/null || { why_not="no $tool (scripts/install-deps.sh test)"; return; }
    done
    add_ns probe 2>/dev/null || { why_not="cannot make a network namespace"; return; }
    ip -n "${prefix}probe" link add name p0 type veth peer name p1 2>/dev/null ||
        { why_not="no veth links in this kernel"; return; }
    in_ns probe nft add table inet probe 2>/dev/null || { why_not="no nftables in this kernel"; return; }
    in_ns probe conntrack -L >/dev/null 2>&1 || why_not="no connection tracking in this kernel"
}

# router NS WAN_IP/LEN GATEWAY LAN_PREFIX MASQUERADE_FLAGS: a home router
# that masquerades the lan on its wan, forwards what the lan started and
# what a forward (by hand or miniupnpd's) lets in, and nothing else.
router() {
    local name=$1 wan=$2 gateway=$3 lan=$4 flags=$5
    ip -n "$prefix$name" addr add "$wan" dev wan
    ip -n "$prefix$name" link set wan up
    ip -n "$prefix$name" addr add "$lan.1/24" dev lan
    ip -n "$prefix$name" link set lan up
    ip -n "$prefix$name" route add default via "$gateway"
    in_ns "$name" sysctl -qw net.ipv4.ip_forward=1
    # miniupnpd's chains are here, in the router's one table.
    in_ns "$name" nft -f - <<EOF
table inet home {
    chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "lan" accept
        ct status dnat accept
        jump miniupnpd
    }
    chain miniupnpd {
    }
    chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        jump prerouting_miniupnpd
    }
    chain prerouting_miniupnpd {
    }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        jump postrouting_miniupnpd
        oifname "wan" masquerade $flags
    }
    chain postrouting_miniupnpd {
    }
}
EOF
}

player() {
    local name=$1 lan=$2
    ip -n "$prefix$name" addr add "$lan.10/24" dev eth
    ip -n "$prefix$name" link set eth up
    ip -n "$prefix$name" route add default via "$lan.1"
}

build_internet() {
    local n
    for n in inet ra pa rb pb isp rc pc; do add_ns "$n"; done
    link_ns inet home_a ra wan
    link_ns inet home_b rb wan
    link_ns inet isp_c isp wan
    link_ns isp lan rc wan
    link_ns ra lan pa eth
    link_ns rb lan pb eth
    link_ns rc lan pc eth

    ip -n "${prefix}inet" addr add "$stun_ip/32" dev lo
    local i
    for i in home_a:11.1.0.1 home_b:11.2.0.1 isp_c:11.3.0.1; do
        ip -n "${prefix}inet" addr add "${i#*:}/24" dev "${i%%:*}"
        ip -n "${prefix}inet" link set "${i%%:*}" up
    done
    in_ns inet sysctl -qw net.ipv4.ip_forward=1
    # blackout's drop rule goes into this chain.
    in_ns inet nft -f - <<EOF
table inet internet {
    chain forward {
        type filter hook forward priority 0; policy accept;
    }
}
EOF

    ip -n "${prefix}isp" addr add "$inet_isp/24" dev wan
    ip -n "${prefix}isp" link set wan up
    ip -n "${prefix}isp" addr add 100.64.7.1/24 dev lan
    ip -n "${prefix}isp" link set lan up
    ip -n "${prefix}isp" route add default via 11.3.0.1
    in_ns isp sysctl -qw net.ipv4.ip_forward=1
    in_ns isp nft -f - <<EOF
table inet isp {
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        oifname "wan" masquerade
    }
}
EOF

    router ra "$inet_a/24" 11.1.0.1 "$lan_a" ""
    router rb "$inet_b/24" 11.2.0.1 "$lan_b" random
    router rc "$cgnat_c/24" 100.64.7.1 "$lan_c" ""
    player pa "$lan_a"
    player pb "$lan_b"
    player pc "$lan_c"
}

# kill_in NAMESPACE...: ends every process in these of this run's namespaces.
kill_in() {
    local n pids
    for n in "$@"; do
        pids=$(ip netns pids "$prefix$n" 2>/dev/null || true)
        # shellcheck disable=SC2086 # one pid a word
        [[ -z $pids ]] || kill -9 $pids 2>/dev/null || true
    done
}

# Ends every process in this run's namespaces and the namespaces.
remove_internet() {
    local n
    for n in "${netns[@]}"; do kill_in "${n#"$prefix"}"; done
    for n in "${netns[@]}"; do ip netns del "$n" 2>/dev/null || true; done
}

# blackout SECONDS: the internet passes nothing for that long.
blackout() {
    in_ns inet nft add rule inet internet forward drop
    sleep "$1"
    in_ns inet nft flush chain inet internet forward
}

# new_port ROUTER: the router forgets its flows; with `masquerade random`
# a flow's next datagram leaves from a new public port.
new_port() {
    in_ns "$1" conntrack -F 2>/dev/null
}

# A STUN server (coturn, STUN only) on the internet.
start_stun() {
    ip netns exec "${prefix}inet" turnserver -n --stun-only --no-cli --no-tls --no-dtls --listening-ip "$stun_ip" \
        --listening-port 3478 --pidfile "$work/turnserver.pid" --db "$work/turndb" --log-file stdout --simple-log \
        >"$work/turnserver.log" 2>&1 &
    disown
}

# start_miniupnpd ROUTER LAN_PREFIX upnp|natpmp: miniupnpd on the router,
# one protocol on, its files in a folder of its own.
start_miniupnpd() {
    local name=$1 lan=$2 mode=$3
    local dir=$work/miniupnpd-$name
    mkdir -p "$dir"
    # One killed before leaves its pid file: "already running".
    rm -f "$dir/miniupnpd.pid"
    : >"$dir/leases"
    cat >"$dir/miniupnpd.conf" <<EOF
ext_ifname=wan
listening_ip=lan
http_port=0
enable_upnp=$([[ $mode == upnp ]] && echo yes || echo no)
enable_natpmp=$([[ $mode == natpmp ]] && echo yes || echo no)
secure_mode=yes
system_uptime=yes
lease_file=$dir/leases
uuid=$(cat /proc/sys/kernel/random/uuid)
upnp_table_name=home
upnp_nat_table_name=home
upnp_forward_chain=miniupnpd
upnp_nat_chain=prerouting_miniupnpd
upnp_nat_postrouting_chain=postrouting_miniupnpd
allow 1024-65535 $lan.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
EOF
    ip netns exec "$prefix$name" miniupnpd -d -f "$dir/miniupnpd.conf" -P "$dir/miniupnpd.pid" >"$dir/log" 2>&1 &
}
