/*
 * The fixed plan of the NP's product tables: which SDT number is which
 * direct, hash or ACL table, its geometry, the hash function and bulks
 * behind the hash tables, and the entry layout (packing and unpacking
 * pair) of every table.  The flow initialisation hands these to the table
 * adapter, which writes the descriptors and keeps the pairs by SDT number.
 */
#ifndef DPP_DRV_PLAN_H
#define DPP_DRV_PLAN_H

#include "dpp_apt_se.h"

/* SDT numbers of the planned tables the feature code names. */
#define DPP_SDT_VXLAN 0u
#define DPP_SDT_VPORT 1u
#define DPP_SDT_UPLINK_PHY_PORT 2u
#define DPP_SDT_RSS_TO_VQID 3u
#define DPP_SDT_VLAN_FILTER 4u
#define DPP_SDT_LAG 5u
#define DPP_SDT_BC 6u
#define DPP_SDT_DSCP_TO_UP 7u
#define DPP_SDT_UP_TO_TC 8u
#define DPP_SDT_UC_PROMISC 10u
#define DPP_SDT_MC_PROMISC 11u
#define DPP_SDT_NETWORK_ATTR 14u
#define DPP_SDT_VPORT_TRAFFIC_ATTR 15u
#define DPP_SDT_VQM_VFID_VLAN 16u
#define DPP_SDT_VHCA 50u
#define DPP_SDT_L2_ENTRY_FIRST 64u    /* 64..67, one per hash search index */
#define DPP_SDT_MC_FIRST 76u          /* 76..79 */
#define DPP_SDT_RDMA_TRANS 90u
#define DPP_SDT_ACL_130 130u
#define DPP_SDT_IPSEC_ENC 131u

#define DPP_PLAN_ERAM_TBL_NUM 15u
#define DPP_PLAN_HASH_TBL_NUM 9u
#define DPP_PLAN_HASH_FUNC_NUM 1u
#define DPP_PLAN_HASH_BULK_NUM 5u
#define DPP_PLAN_ACL_TBL_NUM 2u

/* Depth of the vport attribute table (entries, one per vqm_vfid). */
#define DPP_VPORT_TBL_DEPTH 1280u

extern "C" {
extern const DPP_APT_ERAM_TABLE_T g_eRamSdtTable[DPP_PLAN_ERAM_TBL_NUM];
extern const DPP_APT_HASH_TABLE_T g_hashSdtTable[DPP_PLAN_HASH_TBL_NUM];
extern const DPP_APT_ACL_TABLE_T g_aclSdtTable[DPP_PLAN_ACL_TBL_NUM];
extern const DPP_APT_HASH_FUNC_RES_T func_res[DPP_PLAN_HASH_FUNC_NUM];
extern const DPP_APT_HASH_BULK_RES_T bulk_res[DPP_PLAN_HASH_BULK_NUM];
extern const DPP_HASH_INIT_T g_hashTable;
extern const DPP_ERAM_INIT_T g_eRamTable;
extern const DPP_ACL_INIT_T g_aclTable;
}

#endif /* DPP_DRV_PLAN_H */
